#include <gtest/gtest.h>

#include "ScreenWorld.hpp"
#include "game/play/PlayHooks.hpp"
#include "game/play/ZombiesManager.hpp"
#include "kit/KitHooks.hpp"

namespace game::screen_test {
namespace {

// A spawner zombie's death reaches the level's spawner (its instance); with the spawner's
// object switched off, or none, the report is logged and skipped.
TEST(PlayHooks, ASpawnerZombiesDeathReachesTheLevelsSpawnerWhileItIsActive) {
    ScreenWorld world;
    sl::Ref<ZombiesManager> spawner;
    world.addScene("GamePlay", [&](sl::Runtime& rt, sl::Scene& scene) {
        auto* z = rt.createObject("Spawner", nullptr, &scene).addComponent<ZombiesManager>();
        z->tzZombieCount = 2;  // no spawn points: the batches create nothing
        spawner = z;
    });
    sl::Runtime& rt = world.start();
    registerPlayHooks(rt);
    const auto& died = kit::kitHooks(rt).spawnerZombieDied;
    ASSERT_TRUE(died);
    ASSERT_TRUE(spawner);
    EXPECT_EQ(ZombiesManager::instance(rt), spawner.get());
    died();
    EXPECT_EQ(spawner->tzZombieCount, 1);
    EXPECT_FALSE(world.logged("The zombie spawner is not available: ZombieDied skipped"));

    spawner->gameObject().setActive(false);
    died();
    EXPECT_EQ(spawner->tzZombieCount, 1);
    EXPECT_TRUE(world.logged("The zombie spawner is not available: ZombieDied skipped"));
}

}  // namespace
}  // namespace game::screen_test
