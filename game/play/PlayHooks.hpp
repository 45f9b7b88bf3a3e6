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
//   - a spawner zombie's death: ZombieDied(true) on the level's zombie spawner
//     (ZombiesManager::instance, while its object is active);
//   - a kill: the coin counter's NewRandomObject; a killing head shot: its HeadsShot.
void registerPlayHooks(sl::Runtime& runtime);

// Registers what the kit asks the game in every scene of `runtime`, from the game's boot on
// (session::bootGame): whether a dead enemy leaves its smoke and scorch mark, which the mode of
// the stored level says (kLevelModes).
void registerModeRules(sl::Runtime& runtime);

}  // namespace game
