/*
 * Checks how LevelManager sets up a level scene when it starts, and how ScoreScript pays for
 * kills. The main fixture builds three switched-off level groups, a player and the manager. A test
 * may store a level number; start() then builds the scene, and the manager switches one group on
 * and, unless told not to, moves the player to its spawn. References filled by a scene builder are
 * empty until start() has run. Two tests build smaller scenes on a plain ScreenWorld.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <vector>

#include "ScreenWorld.hpp"
#include "game/play/EnemyLeft.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/ScoreScript.hpp"
#include "game/profile/Keys.hpp"

namespace game::screen_test {
namespace {

// How the level scene is set up before its first frame.
struct LevelSetup {
    bool testLevel = false;
    // Takes effect while testLevel is on; otherwise the stored level decides.
    int testLevelNum = 1;
    bool respawnPlayer = true;
    bool listSpawns = true;  // playerSpawns given; otherwise each group's "Spawn" is taken
};

// A scene of three switched-off level groups, each with a spawn point inside it (the groups
// are placed and turned, so the spawn's world pose differs from its local one), a player at
// the origin and a level setup.
struct SetupWorld : ScreenWorld {
    std::vector<sl::Ref<sl::GameObject>> groups;
    sl::Ref<sl::GameObject> player;
    sl::Ref<LevelManager> setup;

    // `s` is captured by copy because the scene is built in start(), when a temporary passed here
    // is gone. `this` is captured too, so the world must not be copied or moved.
    explicit SetupWorld(const LevelSetup& s) {
        addScene("GamePlay", [this, s](sl::Runtime& rt, sl::Scene& scene) {
            sl::GameObject& manager = rt.createObject("LevelManager", nullptr, &scene);
            auto* m = manager.addComponent<LevelManager>();
            setup = m;
            m->testLevel = s.testLevel;
            m->testLevelNum = s.testLevelNum;
            m->respawnPlayer = s.respawnPlayer;
            sl::GameObject& levels = rt.createObject("Levels", nullptr, &scene);
            for (int n = 1; n <= 3; ++n) {
                sl::GameObject& group = rt.createObject(fmt::format("Level{}", n), &levels);
                // The quarter turn about Y maps local +Z to world +X, so level n's spawn lands at
                // x 100 * n + 10 and z 0. Taking the spawn's local position instead would give x 0
                // and z 10, which the tests would notice.
                group.transform().setLocalPosition({100.0f * n, 0.0f, 0.0f});
                group.transform().setLocalRotation(
                    glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
                group.setActive(false);
                sl::GameObject& spawn = rt.createObject("Spawn", &group);
                spawn.transform().setLocalPosition({0.0f, 0.0f, 10.0f});
                m->Levels.emplace_back(&group);
                if (s.listSpawns) m->playerSpawns.emplace_back(&spawn);
                groups.emplace_back(&group);
            }
            sl::GameObject& p = rt.createObject("Player", nullptr, &scene);
            m->Player = &p;
            player = &p;
        });
    }
};

TEST(LevelSetupTest, TheStoredLevelsGroupGoesOnAndThePlayerTakesItsSpawnPose) {
    SetupWorld world({});
    world.store.setInt(keys::kLevel, 2);
    world.start();
    EXPECT_FALSE(world.groups[0]->activeSelf());
    EXPECT_TRUE(world.groups[1]->activeSelf());
    EXPECT_FALSE(world.groups[2]->activeSelf());
    EXPECT_EQ(world.setup->curLevel, 2);
    // The group at x 200 turned 90 degrees about Y puts its spawn (local +Z 10) at x 210.
    const glm::vec3 at = world.player->transform().worldPosition();
    EXPECT_NEAR(at.x, 210.0f, 1e-4f);
    EXPECT_NEAR(at.z, 0.0f, 1e-4f);
    // The player has no parent, so its local rotation is also its world rotation. Facing +X shows
    // it took the spawn's turn as well as its place.
    const glm::vec3 forward = world.player->transform().localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_TRUE(world.logged("level 2"));
}

TEST(LevelSetupTest, WithoutASpawnListEachGroupsSpawnChildIsItsSpawnPoint) {
    SetupWorld world({.listSpawns = false});
    world.store.setInt(keys::kLevel, 3);
    world.start();
    // The list is filled for the groups that stay off too. The size is asserted first because the
    // loop indexes up to 2.
    ASSERT_EQ(world.setup->playerSpawns.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(world.setup->playerSpawns[i].get(), world.groups[i]->child("Spawn")) << i;
    EXPECT_NEAR(world.player->transform().worldPosition().x, 310.0f, 1e-4f);
}

// The HUD is written once, on the setup, and reaches every level's rules; a level that wires
// its own keeps it.
TEST(LevelSetupTest, TheSetupWiresItsHudIntoEveryLevelsRules) {
    ScreenWorld world;
    sl::Ref<LevelManager> setup;
    std::vector<sl::Ref<EnemyLeft>> counters;
    sl::Ref<sl::Text> hudText, ownText;
    // The builder captures locals by reference and runs inside start(), so they must be declared
    // before it and outlive it. The scene has no player and no spawns, which the setup has to
    // tolerate.
    world.addScene("GamePlay", [&](sl::Runtime& rt, sl::Scene& scene) {
        auto* m = rt.createObject("LevelManager", nullptr, &scene).addComponent<LevelManager>();
        setup = m;
        hudText = rt.createObject("EnemiesLeft", nullptr, &scene).addComponent<sl::Text>();
        ownText = rt.createObject("Own", nullptr, &scene).addComponent<sl::Text>();
        m->enemiesLeftText = hudText;
        sl::GameObject& levels = rt.createObject("Levels", nullptr, &scene);
        for (int n = 1; n <= 2; ++n) {
            sl::GameObject& group = rt.createObject(fmt::format("Level{}", n), &levels);
            group.setActive(false);
            auto* counter = rt.createObject("Logic", &group).addComponent<EnemyLeft>();
            // Level 1's text stays empty for the setup to fill; level 2's is already set and must
            // not be overwritten.
            if (n == 2) counter->finalEnemyShowText = ownText;
            counters.emplace_back(counter);
            m->Levels.emplace_back(&group);
        }
    });
    world.start();
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0]->finalEnemyShowText.get(), hudText.get());
    EXPECT_EQ(counters[1]->finalEnemyShowText.get(), ownText.get());
}

TEST(LevelSetupTest, TheTestSwitchForcesItsLevelAndStoresIt) {
    SetupWorld world({.testLevel = true, .testLevelNum = 3});
    // The stored 1 competes with the switch's 3. The switch wins and replaces the key, so a later
    // reader of the store gets the level being played.
    world.store.setInt(keys::kLevel, 1);
    world.start();
    EXPECT_TRUE(world.groups[2]->activeSelf());
    EXPECT_FALSE(world.groups[0]->activeSelf());
    EXPECT_EQ(world.store.getInt(keys::kLevel), 3);
    EXPECT_TRUE(world.logged("level 3"));
}

TEST(LevelSetupTest, WithoutRespawningThePlayerKeepsItsPlace) {
    SetupWorld world({.respawnPlayer = false});
    world.start();
    // No level was stored, so a missing key plays level 1.
    EXPECT_TRUE(world.groups[0]->activeSelf());
    EXPECT_EQ(world.player->transform().worldPosition(), glm::vec3(0.0f));
}

TEST(LevelSetupTest, AStoredLevelOutsideTheListPlaysTheNearestAndStoresIt) {
    struct Case {
        int stored;
        int played;
    };
    // The level is clamped to 1 through the number of groups: 0 and -5 become 1, while 4 and the
    // largest int become 3. This has to happen before level - 1 is used as an index.
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{4, 3}, Case{2147483647, 3}}) {
        SCOPED_TRACE(c.stored);
        SetupWorld world({});
        world.store.setInt(keys::kLevel, c.stored);
        world.start();
        EXPECT_TRUE(world.groups[static_cast<std::size_t>(c.played - 1)]->activeSelf());
        EXPECT_EQ(world.store.getInt(keys::kLevel), c.played);
        EXPECT_TRUE(world.logged(fmt::format(
            "LevelManager: level {} is not one of levels 1 to 3; playing {}", c.stored, c.played)));
    }
}

// One reward object: every kill hides it and shows it again, and pays.
TEST(LevelSetupTest, OneRewardObjectHidesAndShowsItselfAtEveryKill) {
    ScreenWorld world;
    sl::Ref<ScoreScript> coins;
    sl::Ref<sl::GameObject> reward;
    world.addScene("GamePlay", [&](sl::Runtime& rt, sl::Scene& scene) {
        sl::GameObject& counter = rt.createObject("ScoreScript", nullptr, &scene);
        coins = counter.addComponent<ScoreScript>();
        sl::GameObject& r = rt.createObject("Reward", nullptr, &scene);
        r.setActive(false);
        coins->scoreobjects.emplace_back(&r);
        reward = &r;
    });
    world.start();
    // From the second kill on, the object is already showing when the call comes, and it must be
    // showing again afterwards. With one entry in the list, index 0 is the one valid choice.
    for (int kill = 1; kill <= 3; ++kill) {
        coins->NewRandomObject();
        EXPECT_TRUE(reward->activeSelf());
        EXPECT_EQ(coins->curentindex, 0);
        // The pay may vary from 100 to 199 a kill and adds up in the store, so the test checks
        // bounds: after three kills the score lies between 300 and 597.
        EXPECT_GE(world.store.getInt(keys::kScore), 100 * kill);
        EXPECT_LE(world.store.getInt(keys::kScore), 199 * kill);
    }
}

}  // namespace
}  // namespace game::screen_test
