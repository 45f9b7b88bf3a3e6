#include "apps/strikeline/KeyBindings.hpp"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_scancode.h>
#include <fmt/format.h>

#include "apps/strikeline/WindowKeys.hpp"
#include "game/play/TutorialActions.hpp"
#include "kit/controls/PlayerActions.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace sl::client {

namespace {
constexpr int kLastCharacter = 0x10FFFF;  // SDL names a character key by its code point
}  // namespace

using kit::PlayerAction;
using Client = ClientAction;

const std::array<KeyAction, 24> kKeyActions = {{
    {"forward", "Move forward", kit::kMoveForwardKey},
    {"back", "Move back", kit::kMoveBackKey},
    {"left", "Move left", kit::kMoveLeftKey},
    {"right", "Move right", kit::kMoveRightKey},
    {"fire", "Fire", kit::actionKeys(PlayerAction::Fire).key},
    {"zoom", "Aim / zoom (guns that have it)", kit::actionKeys(PlayerAction::Zoom).key},
    {"jump", "Jump", kit::actionKeys(kit::PlayerAction::Jump).key},
    {"run", "Run", kit::actionKeys(kit::PlayerAction::Run).key},
    {"crouch", "Crouch", kit::actionKeys(kit::PlayerAction::Crouch).key},
    {"reload", "Reload", kit::actionKeys(kit::PlayerAction::Reload).key},
    {"grenade", "Throw grenade", kit::actionKeys(kit::PlayerAction::Grenade).key},
    {"nextWeapon", "Next weapon", kit::actionKeys(kit::PlayerAction::WeaponChange).key},
    {"previousWeapon", "Previous weapon", kit::actionKeys(kit::PlayerAction::WeaponChange).altKey},
    {"pickUpWeapon", "Pick up weapon", kit::actionKeys(kit::PlayerAction::WeaponPickUp).key},
    {"dropWeapon", "Drop weapon", kit::actionKeys(kit::PlayerAction::WeaponDrop).key},
    {"healthPack", "Use a health pack", 0, Client::HealthPack, SDLK_h},
    {"briefing", "Mission briefing", 0, Client::Briefing, SDLK_b},
    {"skipLevel", "Skip the level", 0, Client::SkipLevel, SDLK_n},
    {"pause", "Pause / back", 0, Client::Pause, SDLK_ESCAPE},
    {"settings", "Settings", 0, Client::Settings, SDLK_o},
    {"controls", "This page", 0, Client::Controls, SDLK_F1},
    {"fullscreen", "Full screen (also Alt+Enter)", 0, Client::Fullscreen, SDLK_F11},
    {"screenshot", "Screenshot", 0, Client::Screenshot, SDLK_F12},
    {"radar", "Radar (the training drill)", game::TutorialActions::kRadarKey},
}};

KeyBindings::KeyBindings(SettingsStore& store, Log& log) : store_(store) {
    load(log);
}

void KeyBindings::load(Log& log) {
    const auto fallBack = [&](std::size_t i, std::string_view why) {
        keys_[i] = defaultKey(i);
        log.write(fmt::format("Key bindings: {} {}; {} is back on {}", storeKey(kKeyActions[i]),
                              why, kKeyActions[i].label, bindingName(keys_[i])));
    };
    for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
        const std::string key = storeKey(kKeyActions[i]);
        if (!store_.hasKey(key)) {
            keys_[i] = defaultKey(i);
            continue;
        }
        // A value of another kind reads as 0, which is no key either.
        keys_[i] = store_.getInt(key, 0);
        if (!bindable(keys_[i])) fallBack(i, "holds no key");
    }
    // The defaults are keys of their own, so each step puts one more action on its default and
    // the loop ends.
    for (bool clash = true; clash;) {
        clash = false;
        for (std::size_t j = 1; j < keys_.size() && !clash; ++j)
            for (std::size_t i = 0; i < j && !clash; ++i) {
                if (keys_[i] != keys_[j]) continue;
                const std::size_t moved = keys_[j] != defaultKey(j) ? j : i;
                const std::size_t other = moved == j ? i : j;
                fallBack(moved, fmt::format("holds {}, the key of {} too",
                                            bindingName(keys_[moved]), kKeyActions[other].label));
                clash = true;
            }
    }
}

int KeyBindings::defaultKey(std::size_t action) {
    const KeyAction& a = kKeyActions[action];
    return a.client == ClientAction::None ? windowKeyFor(a.gameCode) : a.defaultBinding;
}

std::string KeyBindings::storeKey(const KeyAction& action) {
    return "client.key." + std::string(action.id);
}

bool KeyBindings::bindable(int key) {
    if (mouseButtonOf(key) != 0) return true;
    if (key == SDLK_ESCAPE || key <= 0) return false;
    if ((key & SDLK_SCANCODE_MASK) == 0) return key <= kLastCharacter;
    const int scancode = key & ~SDLK_SCANCODE_MASK;
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES;
}

void KeyBindings::bind(std::size_t action, int key) {
    const int old = keys_[action];
    if (old == key || !bindable(key)) return;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (i != action && keys_[i] == key) {
            keys_[i] = old;
            store(i);
        }
    keys_[action] = key;
    store(action);
}

void KeyBindings::resetToDefaults() {
    for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
        keys_[i] = defaultKey(i);
        store_.deleteKey(storeKey(kKeyActions[i]));
    }
}

int KeyBindings::gameCodeFor(int sdlKey) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == sdlKey) return kKeyActions[i].gameCode;
    const int own = gameKeyCode(sdlKey);
    for (const KeyAction& a : kKeyActions)
        if (a.gameCode == own) return 0;  // that action lives on another key now
    return own;
}

ClientAction KeyBindings::clientActionFor(int binding) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == binding) return kKeyActions[i].client;
    return ClientAction::None;
}

int KeyBindings::keyOf(ClientAction action) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (kKeyActions[i].client == action) return keys_[i];
    return 0;
}

void KeyBindings::store(std::size_t action) {
    store_.setInt(storeKey(kKeyActions[action]), keys_[action]);
}

}  // namespace sl::client
