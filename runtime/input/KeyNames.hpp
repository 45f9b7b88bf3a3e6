#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sl {

// The default key of an action the player has a key for, by the id a hint names the action
// with ("jump", "healthPack"): the key (KeyCodes.hpp) it is on until the player rebinds it.
struct DefaultKey {
    std::string_view action;
    int key;
};

// The actions hints may name, with their default keys. The runtime has none of its own: the
// game hands over its table before its content loads (scene validation refuses a hint that
// names any other action), and installing again replaces it. REQUIRES: `table` lives as long
// as the program.
void installDefaultKeys(std::span<const DefaultKey> table);
// The installed default key of `action`; none when no such action is installed.
const DefaultKey* findDefaultKey(std::string_view action);

// A key code as the player reads it: "W", "7", "Space", "Esc", "Left Shift", "F1",
// "Left mouse button"; "Key <code>" for a code without a name of its own.
std::string keyCodeName(int code);

// The names of the keys the player has bound, from the front end that binds them (the window
// client). Installed on Input; without one, hints name the default keys.
class KeyNames {
public:
    virtual ~KeyNames() = default;
    // The name of the key `action` is on now ("J", "Right mouse button"); empty for an action
    // the front end does not bind, which then reads as its default key.
    virtual std::string keyName(std::string_view action) const = 0;
    // Changes whenever a name may have changed (a rebind, a reset). Read every frame by every
    // hint shown, so it must be cheap.
    virtual unsigned revision() const = 0;
};

}  // namespace sl
