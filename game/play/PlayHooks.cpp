#include "game/play/PlayHooks.hpp"

#include "game/play/EnemyLeft.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/ScoreScript.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/LevelModes.hpp"
#include "game/profile/SingleInstance.hpp"
#include "kit/KitHooks.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game {

namespace {

constexpr std::string_view kSpawnerType = "ZombiesManager";
constexpr std::string_view kSpawnerReport = "ZombieDied";

// The zombie spawner is reached by its operation name, so the spawner's own code stays apart
// from the hooks: ZombieDied(true) on the first ZombiesManager of the loaded scenes.
void reportSpawnerZombie(sl::Runtime& runtime) {
    sl::Component* spawner = runtime.findComponent(kSpawnerType);
    const sl::Operation* report =
        spawner ? spawner->type().findOperation(kSpawnerReport, sl::ValueKind::Bool) : nullptr;
    if (!report) {
        runtime.log().write("The zombie spawner is not available: ZombieDied skipped");
        return;
    }
    report->invoke(*spawner, sl::Value(true));
}

}  // namespace

void registerModeRules(sl::Runtime& runtime) {
    kit::kitHooks(runtime).deathLeavesMarks = [&runtime] {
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
    hooks.headShot = [&runtime] {
        if (ScoreScript* coins = ScoreScript::instance(runtime, "HeadsShot")) coins->HeadsShot();
    };
}

}  // namespace game
