#include "apps/strikeline/ClientShortcuts.hpp"

#include <array>

#include "apps/strikeline/CanvasFrame.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/HitTest.hpp"
#include "runtime/ui/Image.hpp"

namespace sl::client {

namespace {

constexpr std::array<CanvasShortcut, 13> kShortcuts{{
    // Esc: back out of what is open, else pause.
    {"btn_resume", "pause"},
    {"btnCloseBriefing", "pause"},
    {"CancelResetLayout", "pause"},
    {"SetingBack", "pause"},
    {"ResumeToPlay", "pause"},
    {"AdsNotAvai", "pause"},
    {"btn_pause", "pause", true},
    {"btnCloseBriefing", "briefing"},
    {"btnOpenBriefing", "briefing", true},
    {"GiveHealth", "healthPack", true},
    {"LevelSkip", "skipLevel", true},
    {"SettingOn", "settings", true},
    // The weapon button does what the next-weapon key already does in the game.
    {"NextWeapon", "nextWeapon", true},
}};

const KeyAction* actionNamed(std::string_view id) {
    for (const KeyAction& a : kKeyActions)
        if (a.id == id) return &a;
    return nullptr;
}

bool pressable(const CanvasItem& item) {
    return item.button && item.button->enabled() && item.button->interactable;
}

}  // namespace

std::span<const CanvasShortcut> canvasShortcuts() {
    return kShortcuts;
}

const Button* shortcutButton(const CanvasFrame& frame, ClientAction action) {
    if (action == ClientAction::None) return nullptr;
    for (const CanvasShortcut& s : kShortcuts) {
        const KeyAction* a = actionNamed(s.action);
        if (!a || a->client != action) continue;
        for (const CanvasItem& item : frame.items())
            if (pressable(item) && item.button->operation == s.operation) return item.button;
    }
    return nullptr;
}

const CanvasShortcut* shortcutOf(const Button& button) {
    for (const CanvasShortcut& s : kShortcuts)
        if (button.operation == s.operation) return &s;
    return nullptr;
}

bool dialogShown(const CanvasFrame& frame) {
    for (const CanvasItem& item : frame.items()) {
        // An invisible tap area is the game's own business, not a dialog.
        if (!pressable(item) || !item.image || item.image->color.a <= 0.0f) continue;
        const CanvasShortcut* s = shortcutOf(*item.button);
        if (!s || !s->hud) return true;
    }
    return false;
}

const CanvasShortcut* hudCapOf(const CanvasFrame& frame, const CanvasItem& item) {
    if (!pressable(item)) return nullptr;
    const CanvasShortcut* s = shortcutOf(*item.button);
    if (!s || !s->hud) return nullptr;
    // The top-most target just inside the corner the cap stands at: the button or a part of it.
    const glm::vec2 corner(item.rect.max.x - 1.0f, item.rect.min.y + 1.0f);
    for (const GameObject* o = hitTest(frame.layout(), corner); o; o = o->parent())
        if (o == item.object) return s;
    return nullptr;
}

}  // namespace sl::client
