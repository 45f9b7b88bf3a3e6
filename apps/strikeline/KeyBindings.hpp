#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace sl {
class Log;
class SettingsStore;
}  // namespace sl

namespace sl::client {

// A keyboard action of play: the game key code the kit reads for it (kit/controls/
// PlayerActions.hpp), sent by the key of the same code until the player rebinds it.
struct KeyAction {
    std::string_view id;     // names the stored key: "client.key." + id
    std::string_view label;  // shown on the key-binding page
    int gameCode;            // runtime/input/KeyCodes.hpp
};

// Every keyboard action of the kit that can be rebound, in the order the page lists them (the
// mouse-button actions, fire and zoom, stay on the mouse).
extern const std::array<KeyAction, 13> kKeyActions;
inline constexpr std::size_t kPreviousWeaponAction = 10;  // its place in kKeyActions
inline constexpr std::size_t kNextWeaponAction = 9;

// The player's keyboard bindings. They live in the settings store under the client's own keys
// ("client.key.<id>", the SDL key code), outside the game's catalogue; an absent key means the
// default. Reads come from memory, loaded at construction.
//
// The store is outside input: a stored key that is no bindable key (0, a negative or
// out-of-range code, Escape, a value of another kind), or one that another action holds too,
// puts its action back on its default key with a log line. Of two actions on one key the one
// that is not on its default gives way (the later one when neither is), until every action
// has a key of its own. The store itself is left as it is until the next rebind.
//
// A bound key sends its action's game key code (the code of the action's default key); a key
// bound to nothing sends its own code, unless that code belongs to an action now bound
// elsewhere (so W stops moving forward once forward is on the up arrow).
class KeyBindings {
public:
    // REQUIRES: `store` outlives the bindings. `log` takes the lines about stored keys that
    // were not used; it is not kept.
    KeyBindings(SettingsStore& store, Log& log);

    int key(std::size_t action) const { return keys_[action]; }
    // The SDL key an action has until it is rebound.
    static int defaultKey(std::size_t action);
    // Whether `key` can be bound: an SDL key code (a character, or a key by its scan code)
    // other than Escape, which cancels a rebind.
    static bool bindable(int key);
    // Binds `key` to `action`; an action that held `key` takes the action's old key instead.
    // Both are stored. A key that is not bindable changes nothing.
    void bind(std::size_t action, int key);
    // Back to the default of every action; the stored keys are removed.
    void resetToDefaults();
    // The game key code `sdlKey` sends, 0 for none.
    int gameCodeFor(int sdlKey) const;

    static std::string storeKey(const KeyAction& action);

private:
    void load(Log& log);
    void store(std::size_t action);

    SettingsStore& store_;
    std::array<int, kKeyActions.size()> keys_{};
};

}  // namespace sl::client
