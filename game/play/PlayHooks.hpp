#pragma once

namespace sl {
class Runtime;
}

namespace game {

// Registers the game's answers to the kit's reports on `runtime`, each through the single
// instance of the loaded level (a report with none is logged and skipped):
//   - the player's death report: the level controller's GameOver;
//   - whether the level is lost: the level controller's levelLost (false without one);
//   - a counted enemy's death: the enemy counter's EnemyDied;
//   - a spawner zombie's death: ZombieDied(true) on the level's zombie spawner, reached by
//     name (the component of type "ZombiesManager" in the loaded scenes);
//   - a kill: the coin counter's NewRandomObject; a killing head shot: its HeadsShot.
void registerPlayHooks(sl::Runtime& runtime);

}  // namespace game
