/*
 * Fills the kit's callback slots with closures that pass enemy, player and level events on to the
 * game's own objects. Each closure looks up its target when it is called, not when it is
 * registered, so one registration keeps working as levels change. The closures hold the runtime by
 * reference, so it must outlive them.
 */
#include "game/play/PlayHooks.hpp"

#include "game/play/EnemyLeft.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/ScoreScript.hpp"
#include "game/play/ZombiesManager.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/LevelModes.hpp"
#include "game/profile/SingleInstance.hpp"
#include "kit/KitHooks.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game {

namespace {

// ZombieDied(true) on the spawner of the loaded level, while its object is active.
void reportSpawnerZombie(sl::Runtime& runtime) {
    ZombiesManager* spawner = ZombiesManager::instance(runtime);
    // The spawner can exist while its object is switched off; both cases end in the same log line.
    if (!spawner || !spawner->gameObject().activeInHierarchy()) {
        runtime.log().write("The zombie spawner is not available: ZombieDied skipped");
        return;
    }
    spawner->ZombieDied(true);
}

}  // namespace

void registerModeRules(sl::Runtime& runtime) {
    kit::kitHooks(runtime).deathLeavesMarks = [&runtime] {
        // The level is read from the store at each call, with 1 when none is stored; a level
        // without a mode leaves no marks.
        const LevelMode* mode = levelModeOf(runtime.store().getInt(keys::kLevel, 1));
        return mode && mode->deathMarks;
    };
}

void registerPlayHooks(sl::Runtime& runtime) {
    kit::KitHooks& hooks = kit::kitHooks(runtime);
    hooks.gameOver = [&runtime] {
        if (GameManager* controller = GameManager::instance(runtime, "GameOver"))
            controller->GameOver();
    };
    // Asked by the player, so no log line when no controller is loaded (the kit's own yard).
    hooks.levelLost = [&runtime] {
        const GameManager* controller = GameManager::shared(runtime).instance.get();
        return controller != nullptr && controller->levelLost();
    };
    hooks.countedEnemyDied = [&runtime] {
        if (EnemyLeft* counter = liveInstance(EnemyLeft::shared(runtime).instance, runtime,
                                              "The enemy counter", "EnemyDied"))
            counter->EnemyDied();
    };
    hooks.spawnerZombieDied = [&runtime] { reportSpawnerZombie(runtime); };
    hooks.killReward = [&runtime] {
        if (ScoreScript* coins = ScoreScript::instance(runtime, "NewRandomObject"))
            coins->NewRandomObject();
    };
    // Shows the badge without paying; coins come from the killReward report.
    hooks.headShot = [&runtime] {
        if (ScoreScript* coins = ScoreScript::instance(runtime, "HeadsShot")) coins->HeadsShot();
    };
}

}  // namespace game
