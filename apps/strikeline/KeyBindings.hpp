#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/input/KeyNames.hpp"

namespace sl {
class Log;
class SettingsStore;
}  // namespace sl

namespace sl::client {

// What the window does itself for a key, beside the game's own actions.
enum class ClientAction {
    None,        // a game action: its key code goes to the game
    Pause,       // the level's pause button; on a dialog, its way back (resume, close)
    Controls,    // the controls page
    Fullscreen,  // window <-> full screen (Alt+Enter too)
    Screenshot,  // a picture of the window in the pictures folder
    HealthPack,  // the level's canvas buttons, pressed for the player while the pointer is
    Briefing,    // captured (ClientShortcuts.hpp)
    SkipLevel,
    Settings,
};

// An action of play: the game key code the kit reads for it (kit/controls/PlayerActions.hpp),
// sent by the key or mouse button of the same code until the player rebinds it; or an action
// of the client on a key of its own. The actions of a level start on the keys of the game's
// table (game/play/PlayKeys.hpp), which its hints name too.
struct KeyAction {
    std::string_view id;     // names the stored key ("client.key." + id) and a hint's key
    std::string_view label;  // shown on the controls page
    int gameCode;            // runtime/input/KeyCodes.hpp; 0 for an action of the client
    ClientAction client = ClientAction::None;
    int defaultKey = 0;  // the game key code of the key it starts on
};

// Every action that can be rebound, in the order the controls page lists them.
extern const std::array<KeyAction, 24> kKeyActions;
inline constexpr std::size_t kNextWeaponAction = 11;  // its place in kKeyActions
inline constexpr std::size_t kPreviousWeaponAction = 12;

// The player's bindings: keys and mouse buttons (WindowKeys.hpp). They live in the settings
// store under the client's own keys ("client.key.<id>", the binding), outside the game's
// catalogue; an absent key means the default. Reads come from memory, loaded at construction.
//
// The store is outside input: a stored binding that is no bindable key or mouse button (0, a
// negative or out-of-range code, Escape, a value of another kind), or one that another action
// holds too,
// puts its action back on its default key with a log line. Of two actions on one key the one
// that is not on its default gives way (the later one when neither is), until every action
// has a key of its own. The store itself is left as it is until the next rebind.
//
// A bound key sends its action's game key code (the code of the action's default key), or
// nothing for an action of the client; a key bound to nothing sends its own code, unless that
// code belongs to an action now bound elsewhere (so W stops moving forward once forward is on
// the up arrow).
//
// As the runtime's KeyNames they name the key an action is on for the level's hints; the
// revision moves with every rebind and reset.
class KeyBindings : public KeyNames {
public:
    // REQUIRES: `store` outlives the bindings. `log` takes the lines about stored keys that
    // were not used; it is not kept.
    KeyBindings(SettingsStore& store, Log& log);

    int key(std::size_t action) const { return keys_[action]; }
    // The binding an action has until it is rebound.
    static int defaultKey(std::size_t action);
    // Whether `key` can be bound: a mouse button, or an SDL key code (a character, or a key by
    // its scan code) other than Escape, which cancels a rebind (pause is on Escape by default
    // and only a reset puts it back there).
    static bool bindable(int key);
    // Binds `key` to `action`; an action that held `key` takes the action's old key instead.
    // Both are stored. A key that is not bindable changes nothing.
    void bind(std::size_t action, int key);
    // Back to the default of every action; the stored keys are removed.
    void resetToDefaults();
    // The game key code a binding sends, 0 for none.
    int gameCodeFor(int binding) const;
    // The client's action on a binding, None for none.
    ClientAction clientActionFor(int binding) const;
    // The binding of a client action.
    int keyOf(ClientAction action) const;

    static std::string storeKey(const KeyAction& action);

    // KeyNames: the name of the action's binding ("J", "Right mouse button"); empty for an id
    // that is no action here.
    std::string keyName(std::string_view action) const override;
    unsigned revision() const override { return revision_; }

private:
    void load(Log& log);
    void store(std::size_t action);

    SettingsStore& store_;
    std::array<int, kKeyActions.size()> keys_{};
    unsigned revision_ = 0;
};

}  // namespace sl::client
