/*
 * Keeps one key or mouse button per action in keys_, whose index is the action's index in
 * kKeyActions, and translates between bindings, game codes and client actions. Construction fills
 * keys_ from the store and settles bad or doubled entries in memory only; bind and resetToDefaults
 * then change memory and store together and raise revision_. The lookups return the first match,
 * so they rely on no two actions sharing a binding.
 */
#include "apps/strikeline/KeyBindings.hpp"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_scancode.h>
#include <fmt/format.h>

#include "apps/strikeline/WindowKeys.hpp"
#include "game/play/PlayKeys.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace sl::client {

using Client = ClientAction;

namespace {

constexpr int kLastCharacter = 0x10FFFF;  // SDL names a character key by its code point

// An action of the level the kit reads by its default key's code.
constexpr KeyAction play(std::string_view id, std::string_view label) {
    // One code serves as both gameCode and defaultKey, so the action sends the same code to the
    // game whichever key it is moved to.
    const int key = game::defaultPlayKey(id);
    return {id, label, key, Client::None, key};
}
// A button of the level the client presses for the player.
constexpr KeyAction button(std::string_view id, std::string_view label, ClientAction action) {
    // gameCode 0 keeps the key from the game; only clientActionFor reports it.
    return {id, label, 0, action, game::defaultPlayKey(id)};
}

}  // namespace

// The order is part of the interface: kNextWeaponAction (11) and kPreviousWeaponAction (12) are
// positions in this table, so a row added above them shifts both.
constinit const std::array<KeyAction, 24> kKeyActions = {{
    play("forward", "Move forward"),
    play("back", "Move back"),
    play("left", "Move left"),
    play("right", "Move right"),
    play("fire", "Fire"),
    play("zoom", "Aim / zoom (guns that have it)"),
    play("jump", "Jump"),
    play("run", "Run"),
    play("crouch", "Crouch"),
    play("reload", "Reload"),
    play("grenade", "Throw grenade"),
    play("nextWeapon", "Next weapon"),
    play("previousWeapon", "Previous weapon"),
    play("pickUpWeapon", "Pick up weapon"),
    play("dropWeapon", "Drop weapon"),
    button("healthPack", "Use a health pack", Client::HealthPack),
    button("briefing", "Mission briefing", Client::Briefing),
    button("skipLevel", "Skip the level", Client::SkipLevel),
    button("pause", "Pause / back", Client::Pause),
    button("settings", "Settings", Client::Settings),
    {"controls", "This page", 0, Client::Controls, keycode::kF1},
    {"fullscreen", "Full screen (also Alt+Enter)", 0, Client::Fullscreen, keycode::function(11)},
    {"screenshot", "Screenshot", 0, Client::Screenshot, keycode::function(12)},
    play("radar", "Radar (the training drill)"),
}};

KeyBindings::KeyBindings(SettingsStore& store, Log& log) : store_(store) {
    load(log);
}

void KeyBindings::load(Log& log) {
    // Changes keys_ only and then logs the key now held, so `why` must already contain the name of
    // the old one.
    const auto fallBack = [&](std::size_t i, std::string_view why) {
        keys_[i] = defaultKey(i);
        log.write(fmt::format("Key bindings: {} {}; {} is back on {}", storeKey(kKeyActions[i]),
                              why, kKeyActions[i].label, bindingName(keys_[i])));
    };
    for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
        const std::string key = storeKey(kKeyActions[i]);
        // An absent key is the normal state of an action that was not rebound, so it takes the
        // default without a log line.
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
        // The scan starts again after each move, because the default just taken may itself be the
        // key of another action.
        for (std::size_t j = 1; j < keys_.size() && !clash; ++j)
            for (std::size_t i = 0; i < j && !clash; ++i) {
                if (keys_[i] != keys_[j]) continue;
                // Example: forward is stored on back's default key and back has no stored key.
                // Then i = 0 and j = 1 clash, j is on its default, so forward moves back to its
                // own.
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
    // The table holds game key codes while keys_ holds window bindings, hence the conversion.
    return windowKeyFor(a.defaultKey);
}

std::string KeyBindings::storeKey(const KeyAction& action) {
    return "client.key." + std::string(action.id);
}

bool KeyBindings::bindable(int key) {
    if (mouseButtonOf(key) != 0) return true;
    if (key == SDLK_ESCAPE || key <= 0) return false;
    if ((key & SDLK_SCANCODE_MASK) == 0) return key <= kLastCharacter;
    // SDL sets bit 30 on keys named by scan code: F1 is 0x4000003A, which leaves scan code 58
    // here.
    const int scancode = key & ~SDLK_SCANCODE_MASK;
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES;
}

void KeyBindings::bind(std::size_t action, int key) {
    const int old = keys_[action];
    if (old == key || !bindable(key)) return;
    // The two actions swap keys, which keeps every binding unique; without it the lookups would
    // find only the first of them.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (i != action && keys_[i] == key) {
            keys_[i] = old;
            store(i);
        }
    keys_[action] = key;
    store(action);
    ++revision_;
}

void KeyBindings::resetToDefaults() {
    for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
        keys_[i] = defaultKey(i);
        // Deleting the entry, rather than storing the default, makes the next load take the
        // default path.
        store_.deleteKey(storeKey(kKeyActions[i]));
    }
    ++revision_;
}

std::string KeyBindings::keyName(std::string_view action) const {
    for (std::size_t i = 0; i < kKeyActions.size(); ++i)
        if (kKeyActions[i].id == action) return bindingName(keys_[i]);
    return {};
}

int KeyBindings::gameCodeFor(int sdlKey) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == sdlKey) return kKeyActions[i].gameCode;
    const int own = gameKeyCode(sdlKey);
    // When the key has no game code, own is 0 and matches the client actions' gameCode of 0, which
    // gives 0 as well.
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
