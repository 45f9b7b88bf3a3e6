/*
 * Spawns zombies in batches and replaces those reported dead. tzZombieCount carries the state:
 * reports raise it, and a batch uses it up and zeroes it. The first frame fixes the limit, spawns
 * the first batch and starts an endless routine of waiting and spawning, so a replacement appears
 * with the next batch and not at the moment of death.
 */
#include "game/play/ZombiesManager.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"

namespace game {

ZombiesManagerShared& ZombiesManager::shared(sl::Runtime& runtime) {
    return runtime.shared<ZombiesManagerShared>();
}

ZombiesManager* ZombiesManager::instance(sl::Runtime& runtime) {
    return shared(runtime).instance.get();
}

void ZombiesManager::describe(sl::TypeTable<ZombiesManager>& t) {
    t.field("Zombie", &ZombiesManager::Zombie);
    t.field("SpawnPoints", &ZombiesManager::SpawnPoints);
    t.field("tzZombieCount", &ZombiesManager::tzZombieCount);
    t.field("Initial_tz_Zombie_Countl", &ZombiesManager::Initial_tz_Zombie_Countl);
    t.field("wait_before_spawn_zombie", &ZombiesManager::wait_before_spawn_zombie);
    t.classField("instance", &ZombiesManagerShared::instance);
    t.operation("ZombieDied", &ZombiesManager::ZombieDied);
    t.operation("SpawnZombies", &ZombiesManager::SpawnZombies);
    t.validate([](const ZombiesManager& z) { return z.validate(); });
}

// Returns the first problem found, or an empty string. The negative test must come first: cast to
// an unsigned size, -1 would turn into a huge batch.
std::string ZombiesManager::validate() const {
    if (tzZombieCount < 0)
        return fmt::format("tzZombieCount is {}: a batch is never negative", tzZombieCount);
    if (static_cast<std::size_t>(tzZombieCount) > SpawnPoints.size())
        return fmt::format(
            "the first batch of {} zombies is larger than the {} spawn points: zombie i of a "
            "batch stands at spawn point i",
            tzZombieCount, SpawnPoints.size());
    for (std::size_t i = 0; i < static_cast<std::size_t>(tzZombieCount); ++i)
        if (!SpawnPoints[i].get())
            return fmt::format("spawn point {} of the first batch is empty", i);
    if (tzZombieCount > 0 && Zombie.name.empty())
        return "a first batch of zombies needs the Zombie template";
    // The finite test is needed for NaN and positive infinity, which the comparison with 0 lets
    // through.
    if (!std::isfinite(wait_before_spawn_zombie) || wait_before_spawn_zombie <= 0.0f)
        return fmt::format("wait_before_spawn_zombie is {}: the interval must be above 0 s",
                           wait_before_spawn_zombie);
    return {};
}

void ZombiesManager::onFirstFrame() {
    shared(runtime()).instance = this;
    // Must precede SpawnZombies(), which zeroes tzZombieCount: a limit of 0 would keep
    // ZombieDied() from ever raising the count.
    Initial_tz_Zombie_Countl = tzZombieCount;
    SpawnZombies();
    startRoutine(kCycle, spawnCycle());
}

void ZombiesManager::ZombieDied(bool ZombieDie) {
    if (!ZombieDie) return;
    // With a first batch of 5, a sixth report before the next batch leaves the count at 5.
    tzZombieCount = std::min(tzZombieCount + 1, Initial_tz_Zombie_Countl);
}

void ZombiesManager::SpawnZombies() {
    // A batch never outgrows the spawn points, whatever was set at run time.
    const int count = std::min<int>(tzZombieCount, static_cast<int>(SpawnPoints.size()));
    for (int i = 0; i < count; ++i) {
        const sl::GameObject* point = SpawnPoints[static_cast<std::size_t>(i)].get();
        if (!point) {
            log().write(fmt::format("Zombie spawn point {} is gone: its zombie is skipped", i));
            continue;
        }
        (void)runtime().instantiate(Zombie, point->transform().worldPosition());
    }
    // Cleared even when a spawn point was gone, so a skipped zombie is not retried in the next
    // batch.
    tzZombieCount = 0;
}

sl::Routine ZombiesManager::spawnCycle() {
    for (;;) {
        // The wait comes first because onFirstFrame() has already created the first batch.
        co_await sl::seconds(wait_before_spawn_zombie);
        SpawnZombies();
    }
}

}  // namespace game
