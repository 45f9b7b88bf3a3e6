#include "apps/strikeline/KeyBindings.hpp"

#include <SDL_keycode.h>

#include "apps/strikeline/WindowKeys.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace sl::client {

const std::array<KeyAction, 13> kKeyActions = {{
    {"forward", "Move forward", SDLK_w},
    {"back", "Move back", SDLK_s},
    {"left", "Move left", SDLK_a},
    {"right", "Move right", SDLK_d},
    {"jump", "Jump", SDLK_SPACE},
    {"run", "Run", SDLK_LSHIFT},
    {"crouch", "Crouch", SDLK_c},
    {"reload", "Reload", SDLK_r},
    {"grenade", "Throw grenade", SDLK_g},
    {"previousWeapon", "Previous weapon", SDLK_q},
    {"nextWeapon", "Next weapon", SDLK_e},
    {"use", "Use", SDLK_f},
    {"special", "Special action", SDLK_x},
}};

KeyBindings::KeyBindings(SettingsStore& store) : store_(store) {
    for (std::size_t i = 0; i < kKeyActions.size(); ++i)
        keys_[i] = store_.getInt(storeKey(kKeyActions[i]), kKeyActions[i].defaultKey);
}

std::string KeyBindings::storeKey(const KeyAction& action) {
    return "client.key." + std::string(action.id);
}

void KeyBindings::bind(std::size_t action, int key) {
    const int old = keys_[action];
    if (old == key) return;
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
        keys_[i] = kKeyActions[i].defaultKey;
        store_.deleteKey(storeKey(kKeyActions[i]));
    }
}

int KeyBindings::gameCodeFor(int sdlKey) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == sdlKey) return gameKeyCode(kKeyActions[i].defaultKey);
    const int own = gameKeyCode(sdlKey);
    for (const KeyAction& a : kKeyActions)
        if (gameKeyCode(a.defaultKey) == own) return 0;  // that action lives on another key now
    return own;
}

void KeyBindings::store(std::size_t action) {
    store_.setInt(storeKey(kKeyActions[action]), keys_[action]);
}

}  // namespace sl::client
