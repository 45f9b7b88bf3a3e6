#pragma once

#include <functional>
#include <string>

#include "runtime/core/Runtime.hpp"

namespace kit {

// The narrow hooks through which the kit reports to the game. The game registers them per
// runtime (kitHooks(runtime).gameOver = ...); an empty member is not registered, and the kit
// then skips that report. The kit never includes game code: everything it needs from the game
// goes through these members or through operations reached by name.
struct KitHooks {
    // The player's death report: called every frame while the player's hit points are below
    // 1 (the level controller's GameOver; it acts on the first request and ignores the rest).
    std::function<void()> gameOver;
    // Whether the level has been lost (its game over came before any completion). A lost level
    // stays lost: from then on the player's low-health offer stays away and its grant, its
    // decline and a health pack change nothing. Empty: only the player's own death counts.
    std::function<bool()> levelLost;
    // Asks the host bridge for a rewarded video on behalf of `requester`: once the host reports
    // it as watched, the bridge invokes operation `method` of the component of type `typeName`
    // on that object.
    std::function<void(sl::GameObject& requester, const std::string& method,
                       const std::string& typeName)>
        showReward;

    // The enemies' reports (kit/enemies/):
    // A counted enemy (an Enemy that is no spawner zombie) died: the enemy counter's count
    // falls by one. Called once per death.
    std::function<void()> countedEnemyDied;
    // A spawner zombie died (the zombie spawner's ZombieDied(true)): once per death of an
    // Enemy with IsTdm set; every frame while an EnemyBody lies dead, until its body goes.
    std::function<void()> spawnerZombieDied;
    // A kill pays its reward (the coin counter's NewRandomObject): once per kill.
    std::function<void()> killReward;
    // A killing head shot shows its badge (the coin counter's HeadsShot).
    std::function<void()> headShot;

    // What the kit asks the game:
    // Whether a dead enemy leaves its smoke and scorch mark (its Smoke and ObjectToInstantiate
    // templates) where it fell; asked once per death, so it follows the level being played.
    // Unregistered: none is left.
    std::function<bool()> deathLeavesMarks;
};

// The hooks of `runtime` (empty until the game registers them).
inline KitHooks& kitHooks(sl::Runtime& runtime) {
    return runtime.shared<KitHooks>();
}

}  // namespace kit
