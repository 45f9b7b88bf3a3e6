#pragma once

#include <glm/vec3.hpp>

#include "runtime/core/Runtime.hpp"

namespace kit {

// What the fights of the loaded runtime did, for what shows them (the HUD): counts that only
// grow, so a reader keeps the value it saw last and compares.
struct CombatTally {
    int shotsLanded = 0;          // pellets of a gun that something took as damage
    int kills = 0;                // enemies that died (soldiers, zombies and brutes)
    int strikesOnPlayer = 0;      // an enemy's shot or blow that reached the player
    glm::vec3 lastStrikeFrom{0};  // where the enemy stood for the latest of them
};

inline CombatTally& combatTally(sl::Runtime& runtime) {
    return runtime.shared<CombatTally>();
}

}  // namespace kit
