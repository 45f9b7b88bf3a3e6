/*
 * Checks the placement data of the 25 level groups in the shipped scene without playing them. Each
 * test boots a fresh world, fetches a group by its number and walks that group's object tree for
 * components of one type. Distances are then compared with what an enemy could cover in the quiet
 * period, and missions and tutorials are counted per level.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include "ScreenWorld.hpp"
#include "game/play/MissionAI.hpp"
#include "game/play/Tutorial.hpp"
#include "game/play/ZombiesManager.hpp"
#include "kit/enemies/Enemy.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "runtime/scene/Content.hpp"

namespace game::screen_test {
namespace {

constexpr int kLevels = 25;
constexpr float kQuietSeconds = 5.0f;  // no enemy may reach the spawn point sooner
constexpr float kFastestChase = 3.2f;  // the kit's fastest enemy, for spawner zombies

// The shipped "GamePlay" scene, built and not yet run: every level group switched off.
struct LevelWorld {
    // Declaration order matters: the device is built from the log, and the runtime comes last so
    // that it is destroyed before the services handed to it.
    sl::CaptureLog log;
    RecordingStore store;
    sl::Random random{0};
    sl::ManualWallClock clock{kNewYear2026};
    sl::RecordingDevice device{log};
    ScriptedHost host;
    sl::SceneCatalogue scenes;
    std::unique_ptr<sl::Runtime> runtime;

    LevelWorld() {
        const sl::Content content = shippedContent();
        scenes = gamePlayScenes(content);
        runtime = sl::session::bootGame(sl::Services{log, store, random, clock, device, host},
                                        content, scenes);
        runtime->launch();
        runtime->frame(ScreenWorld::kFrame);
    }
    sl::GameObject& level(int n) const {
        // The number is padded to two digits, so level 7 is looked up as "Levels/Level07".
        sl::GameObject* group = runtime->objectAtPath(fmt::format("Levels/Level{:02d}", n));
        EXPECT_NE(group, nullptr) << n;
        return *group;
    }
};

// Visits the object itself, then its children depth first, without asking whether they are active.
// The same callable is passed down by reference, so counters it captures add up over the whole
// tree.
template <class C, class F>
void eachComponent(const sl::GameObject& object, F&& f) {
    if (C* c = object.getComponent<C>()) f(*c);
    for (const auto& child : object.children()) eachComponent<C>(*child, f);
}

// Height is ignored: (0, 5, 0) and (3, 0, 4) are 5 apart.
float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

TEST(LevelContentTest, NoEnemyReachesTheSpawnPointWithinItsFirstSeconds) {
    LevelWorld world;
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(fmt::format("level {}", n));
        const sl::GameObject& group = world.level(n);
        const sl::GameObject* spawn = group.child("Spawn");
        ASSERT_NE(spawn, nullptr);
        const glm::vec3 at = spawn->transform().worldPosition();
        eachComponent<kit::Enemy>(group, [&](kit::Enemy& enemy) {
            const auto* ai = enemy.getComponent<kit::EnemyAI>();
            ASSERT_NE(ai, nullptr);
            // A straight run at full chase speed is the worst case: at speed 2 the enemy must
            // stand more than 10 units away.
            const float reach = ai->chaseSpeed * kQuietSeconds;
            EXPECT_GT(flatDistance(enemy.gameObject().transform().worldPosition(), at), reach)
                << enemy.gameObject().path();
        });
        eachComponent<ZombiesManager>(group, [&](ZombiesManager& spawner) {
            for (const auto& point : spawner.SpawnPoints) {
                ASSERT_NE(point.get(), nullptr);
                // A spawn point has no enemy to read a speed from, so the fastest is assumed: 3.2
                // * 5 = 16 units.
                EXPECT_GT(flatDistance(point->transform().worldPosition(), at),
                          kFastestChase * kQuietSeconds)
                    << point->path();
            }
        });
    }
}

TEST(LevelContentTest, TheFirstSixLevelsCarryTheSixMissionsInOrderAndLevelOneTheTutorial) {
    LevelWorld world;
    for (int n = 1; n <= 6; ++n) {
        int missions = 0;
        eachComponent<MissionAI>(world.level(n), [&](MissionAI& m) {
            ++missions;
            EXPECT_EQ(static_cast<int>(m.mission), n - 1) << n;
        });
        // The callback never runs for a level without a mission, so only this count catches a
        // missing one.
        EXPECT_EQ(missions, 1) << n;
    }
    int tutorials = 0;
    eachComponent<Tutorial>(world.level(1), [&](Tutorial& t) {
        ++tutorials;
        EXPECT_GE(t.tutorials.size(), static_cast<std::size_t>(Tutorial::kPanels));
    });
    EXPECT_EQ(tutorials, 1);
    for (int n = 7; n <= kLevels; ++n)
        eachComponent<MissionAI>(world.level(n), [&](MissionAI&) { ADD_FAILURE() << n; });
}

}  // namespace
}  // namespace game::screen_test
