#include "runtime/input/KeyNames.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "runtime/input/KeyCodes.hpp"

namespace sl {

namespace {

std::span<const DefaultKey>& installed() {
    static std::span<const DefaultKey> table;
    return table;
}

// The keys whose name is no character of their own. The names are the ones the window
// system gives the same keys, so a hint reads the same before and after the player binds a key.
constexpr std::array<std::pair<int, std::string_view>, 19> kNamedKeys{{
    {keycode::kBackspace, "Backspace"},
    {keycode::kTab, "Tab"},
    {keycode::kReturn, "Return"},
    {keycode::kEscape, "Esc"},
    {keycode::kSpace, "Space"},
    {keycode::kDelete, "Delete"},
    {keycode::kUp, "Up"},
    {keycode::kDown, "Down"},
    {keycode::kRight, "Right"},
    {keycode::kLeft, "Left"},
    {keycode::kRightShift, "Right Shift"},
    {keycode::kLeftShift, "Left Shift"},
    {keycode::kRightControl, "Right Ctrl"},
    {keycode::kLeftControl, "Left Ctrl"},
    {keycode::kRightAlt, "Right Alt"},
    {keycode::kLeftAlt, "Left Alt"},
    {keycode::kMouseLeft, "Left mouse button"},
    {keycode::kMouseRight, "Right mouse button"},
    {keycode::kMouseMiddle, "Middle mouse button"},
}};

}  // namespace

void installDefaultKeys(std::span<const DefaultKey> table) {
    installed() = table;
}

const DefaultKey* findDefaultKey(std::string_view action) {
    for (const DefaultKey& k : installed())
        if (k.action == action) return &k;
    return nullptr;
}

std::string keyCodeName(int code) {
    if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
    if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
    if (code >= keycode::kF1 && code <= keycode::kF15)
        return fmt::format("F{}", code - keycode::kF1 + 1);
    for (const auto& [key, name] : kNamedKeys)
        if (key == code) return std::string(name);
    return fmt::format("Key {}", code);
}

}  // namespace sl
