#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "game/GameTypes.hpp"
#include "runtime/scene/SceneFile.hpp"

namespace {

// A scene of two level groups under "Levels": the first with an enemy counter and the given
// enemies, the second with one more soldier of its own; a level setup with `spawns` spawn
// points for its two levels.
std::string levelScene(int enterTotal, const std::string& enemies, int spawns) {
    std::string spawnList;
    for (int i = 0; i < spawns; ++i)
        spawnList += fmt::format("{}\"Levels/L{}\"", i ? ", " : "", i % 2 + 1);
    return fmt::format(R"({{"scene": "Probe", "objects": [
  {{"name": "Setup", "components": [{{"type": "LevelManager",
     "Levels": ["Levels/L1", "Levels/L2"], "playerSpawns": [{}]}}]}},
  {{"name": "Levels", "children": [
    {{"name": "L1", "active": false, "children": [
      {{"name": "Logic", "components": [{{"type": "EnemyLeft", "enterTotalEnimes": {}}}]}},
      {{"name": "Squad", "children": [{}]}}]}},
    {{"name": "L2", "active": false, "children": [
      {{"name": "Other", "components": [{{"type": "Enemy"}}]}}]}}]}}]}})",
                       spawnList, enterTotal, enemies);
}

constexpr const char* kSoldier = R"({"name": "S", "components": [{"type": "Enemy"}]})";
constexpr const char* kSpawnerZombie =
    R"({"name": "Z", "components": [{"type": "Enemy", "IsTdm": true}]})";

TEST(PlaySceneValidationTest, TheEnemyCounterMustMatchTheCountedEnemiesOfItsOwnLevel) {
    game::registerGameTypes();
    struct Case {
        int enterTotal;
        std::string enemies;
        std::string error;  // "" when sound
    };
    const std::string two = fmt::format("{}, {}", kSoldier, kSoldier);
    const Case cases[] = {
        {2, two, ""},
        // The other level's soldier does not count for this one.
        {3, two, "enterTotalEnimes is 3 but the level \"Levels/L1\" holds 2 counted enemies"},
        {1, two, "enterTotalEnimes is 1 but the level \"Levels/L1\" holds 2"},
        // Spawner zombies report to the zombie spawner, never to the counter.
        {1, fmt::format("{}, {}", kSoldier, kSpawnerZombie), ""},
        {2, fmt::format("{}, {}", kSoldier, kSpawnerZombie), "holds 1 counted enemies"},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} of [{}]", c.enterTotal, c.enemies));
        const auto parsed =
            sl::parseSceneFile(levelScene(c.enterTotal, c.enemies, 2), "tests/Probe.json", {});
        if (c.error.empty()) {
            EXPECT_TRUE(parsed.ok()) << parsed.error();
        } else {
            ASSERT_FALSE(parsed.ok());
            EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
            EXPECT_NE(parsed.error().find("object \"Levels/L1/Logic\", component EnemyLeft"),
                      std::string::npos)
                << parsed.error();
        }
    }
}

TEST(PlaySceneValidationTest, EachLevelNeedsItsSpawnPoint) {
    game::registerGameTypes();
    for (const int spawns : {1, 3}) {
        const auto parsed =
            sl::parseSceneFile(levelScene(1, kSoldier, spawns), "tests/Probe.json", {});
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find(fmt::format(
                      "Levels has 2 entries and playerSpawns {}: each level needs its spawn point",
                      spawns)),
                  std::string::npos)
            << parsed.error();
    }
}

// Without a spawn list the spawn points are the groups' "Spawn" children, which must be there.
TEST(PlaySceneValidationTest, WithoutASpawnListEachLevelNeedsItsSpawnChild) {
    game::registerGameTypes();
    const std::string scene = R"({"scene": "Probe", "objects": [
  {"name": "Setup", "components": [{"type": "LevelManager", "respawnPlayer": true,
     "Levels": ["Levels/L1", "Levels/L2"]}]},
  {"name": "Levels", "children": [
    {"name": "L1", "active": false, "children": [{"name": "Spawn"}]},
    {"name": "L2", "active": false}]}]})";
    const auto parsed = sl::parseSceneFile(scene, "tests/Probe.json", {});
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("Levels[1] (\"Levels/L2\") has no child \"Spawn\""),
              std::string::npos)
        << parsed.error();
}

}  // namespace
