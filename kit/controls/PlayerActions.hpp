#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "runtime/input/KeyCodes.hpp"

namespace kit {

// What the player can do besides moving and looking. Keyboard and mouse, the touch rig, bots
// and scripts all reach an action through its key: a touch button reports the action's key
// code, so every reader of key state sees one kind of input.
enum class PlayerAction {
    Fire,
    Zoom,
    WeaponChange,
    WeaponPickUp,
    WeaponDrop,
    Jump,
    Reload,
    Run,
    Crouch,
    Grenade
};

struct ActionKeys {
    PlayerAction action;
    std::string_view name;  // the touch control's name in the rig
    int key;                // the key code a touch button for it reports
    int altKey;             // a second key doing the same (0: none)
};

// The one table of actions and keys. Moving is W A S D (or the rig's joystick), looking is the
// captured mouse's motion; the client maps the mouse wheel to Q (back) and E (on).
inline constexpr std::array<ActionKeys, 10> kActionKeys{{
    {PlayerAction::Fire, "Fire", sl::keycode::kMouseLeft, 0},
    {PlayerAction::Zoom, "Zoom", sl::keycode::kMouseRight, 0},
    {PlayerAction::WeaponChange, "GunChange", sl::keycode::letter('e'), sl::keycode::letter('q')},
    {PlayerAction::WeaponPickUp, "GunPickup", sl::keycode::letter('f'), 0},
    {PlayerAction::WeaponDrop, "GunDrop", sl::keycode::letter('x'), 0},
    {PlayerAction::Jump, "Jump", sl::keycode::kSpace, 0},
    {PlayerAction::Reload, "Reload", sl::keycode::letter('r'), 0},
    {PlayerAction::Run, "Run", sl::keycode::kLeftShift, sl::keycode::kRightShift},
    {PlayerAction::Crouch, "Crouch", sl::keycode::letter('c'), 0},
    {PlayerAction::Grenade, "Gernade", sl::keycode::letter('g'), 0},
}};

constexpr bool actionKeysInOrder() {
    for (std::size_t i = 0; i < kActionKeys.size(); ++i)
        if (static_cast<std::size_t>(kActionKeys[i].action) != i) return false;
    return true;
}
static_assert(actionKeysInOrder(), "kActionKeys lists the actions in the order of PlayerAction");

inline constexpr const ActionKeys& actionKeys(PlayerAction action) {
    return kActionKeys[static_cast<int>(action)];
}

// The touch rig's movement stick, named beside its buttons (kActionKeys' names): the stored
// control layout keys its handles by these names.
inline constexpr std::string_view kMoveStickName = "Movement";

// Movement keys: forward, back, left, right.
inline constexpr int kMoveForwardKey = sl::keycode::letter('w');
inline constexpr int kMoveBackKey = sl::keycode::letter('s');
inline constexpr int kMoveLeftKey = sl::keycode::letter('a');
inline constexpr int kMoveRightKey = sl::keycode::letter('d');

}  // namespace kit
