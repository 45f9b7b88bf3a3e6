#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "runtime/ui/Text.hpp"

namespace sl {

// The longest readout showReadout writes; a longer result is cut there.
inline constexpr std::size_t kReadoutLimit = 64;

// Shows a short formatted readout (a count, a balance, "3/10") in `text`. The result is
// formatted on the stack and compared with what the text shows, and the text is written only
// when the two differ: a readout refreshed every frame allocates nothing while its value
// holds, and a text that anything else wrote is put right on the next refresh.
template <class... Args>
void showReadout(Text& text, fmt::format_string<Args...> format, Args&&... args) {
    std::array<char, kReadoutLimit> buffer;
    const auto result =
        fmt::format_to_n(buffer.data(), buffer.size(), format, std::forward<Args>(args)...);
    const std::string_view shown(buffer.data(), std::min(result.size, buffer.size()));
    if (text.text != shown) text.text.assign(shown);
}

}  // namespace sl
