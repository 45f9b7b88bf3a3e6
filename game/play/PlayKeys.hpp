#pragma once

#include <array>
#include <stdexcept>
#include <string_view>

#include "game/play/TutorialActions.hpp"
#include "kit/controls/PlayerActions.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/input/KeyNames.hpp"

namespace game {

// The actions of a level the player has a key for, each on its default key, by the id hints
// name it with ("{key:jump}", runtime/ui/InputHint.hpp) and the window client stores its
// binding under. The one table of the default keys: the hints read it when no front end binds
// keys (registerGameTypes installs it), and the window client's key bindings start from it.
// The game actions' keys are the codes the kit reads; the level's buttons (the health pack,
// the briefing, ...) are pressed through their keys by the client while the pointer is captured.
inline constexpr std::array<sl::DefaultKey, 21> kPlayKeys{{
    {"forward", kit::kMoveForwardKey},
    {"back", kit::kMoveBackKey},
    {"left", kit::kMoveLeftKey},
    {"right", kit::kMoveRightKey},
    {"fire", kit::actionKeys(kit::PlayerAction::Fire).key},
    {"zoom", kit::actionKeys(kit::PlayerAction::Zoom).key},
    {"jump", kit::actionKeys(kit::PlayerAction::Jump).key},
    {"run", kit::actionKeys(kit::PlayerAction::Run).key},
    {"crouch", kit::actionKeys(kit::PlayerAction::Crouch).key},
    {"reload", kit::actionKeys(kit::PlayerAction::Reload).key},
    {"grenade", kit::actionKeys(kit::PlayerAction::Grenade).key},
    {"nextWeapon", kit::actionKeys(kit::PlayerAction::WeaponChange).key},
    {"previousWeapon", kit::actionKeys(kit::PlayerAction::WeaponChange).altKey},
    {"pickUpWeapon", kit::actionKeys(kit::PlayerAction::WeaponPickUp).key},
    {"dropWeapon", kit::actionKeys(kit::PlayerAction::WeaponDrop).key},
    {"healthPack", sl::keycode::letter('h')},
    {"briefing", sl::keycode::letter('b')},
    {"skipLevel", sl::keycode::letter('n')},
    {"pause", sl::keycode::kEscape},
    {"settings", sl::keycode::letter('o')},
    {"radar", TutorialActions::kRadarKey},
}};

// The default key of the action `id`. Evaluated at compile time, an id the table lacks fails
// the build.
constexpr int defaultPlayKey(std::string_view id) {
    for (const sl::DefaultKey& k : kPlayKeys)
        if (k.action == id) return k.key;
    throw std::invalid_argument("no action of play has that id");
}

}  // namespace game
