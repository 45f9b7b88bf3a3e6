/*
 * Checks that parseSceneFile accepts sound zombie spawners and bomb missions and rejects
 * inconsistent ones with a message that names the problem. Each test registers the game types,
 * builds small scene texts that vary one setting at a time, and passes them to check, which
 * compares the outcome with the expected error.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "game/GameTypes.hpp"
#include "runtime/scene/SceneFile.hpp"

namespace {

struct Case {
    // Shown in the trace of a failure, since all cases of a test share the same assertions.
    std::string what;
    std::string scene;
    std::string error;  // "" when sound
};

// The expected error is searched for as a part of the message, so a case may quote just its
// telling words. A failed ASSERT_FALSE leaves only this function, and the caller's loop goes on
// with the next case.
void check(const Case& c) {
    SCOPED_TRACE(c.what);
    // Template fields only need the names to exist.
    const sl::TemplateLibrary names{{"zombie", nullptr}, {"explosion", nullptr}};
    const auto parsed = sl::parseSceneFile(c.scene, "tests/Probe.json", names);
    if (c.error.empty()) {
        EXPECT_TRUE(parsed.ok()) << parsed.error();
    } else {
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
    }
}

// A zombie level whose spawner has `points` spawn points and a first batch of `batch`.
std::string spawnerScene(int batch, int points) {
    // Two points give the children P0 and P1 and the paths "Levels/L1/P0" and "Levels/L1/P1". The
    // comma goes before each item but the first, and zero points leave both JSON arrays empty.
    std::string children;
    std::string list;
    for (int i = 0; i < points; ++i) {
        children += fmt::format("{}{{\"name\": \"P{}\"}}", i ? ", " : "", i);
        list += fmt::format("{}\"Levels/L1/P{}\"", i ? ", " : "", i);
    }
    // Doubled braces are literal ones for fmt; the plain pairs take the list, the batch and the
    // children, in that order.
    return fmt::format(R"({{"scene": "Probe", "objects": [
  {{"name": "Levels", "children": [
    {{"name": "L1", "active": false, "components": [{{"type": "ZombiesManager",
       "Zombie": "zombie", "SpawnPoints": [{}], "tzZombieCount": {}}}],
      "children": [{}]}}]}}]}})",
                       list, batch, children);
}

TEST(MissionSceneValidationTest, AFirstZombieBatchNeedsASpawnPointForEachZombie) {
    game::registerGameTypes();
    // The limit itself is sound: 2 zombies on 2 points pass, 3 on 2 fail. A batch of -1 is below
    // any number of points, so it has an error of its own.
    const Case cases[] = {
        {"as many as the points", spawnerScene(2, 2), ""},
        {"fewer", spawnerScene(1, 3), ""},
        {"none at all", spawnerScene(0, 0), ""},
        {"one too many", spawnerScene(3, 2),
         "the first batch of 3 zombies is larger than the 2 spawn points"},
        {"a batch and no points", spawnerScene(1, 0),
         "the first batch of 1 zombies is larger than the 0 spawn points"},
        {"a negative batch", spawnerScene(-1, 1), "tzZombieCount is -1"},
    };
    for (const Case& c : cases) check(c);
}

// A bomb mission level with the given objects inside its group and the player beside it.
std::string bombScene(const std::string& levelObjects, const std::string& playerTag) {
    // levelObjects is pasted right after the Logic object, so a text that is not empty must begin
    // with a comma.
    return fmt::format(R"({{"scene": "Probe", "objects": [
  {{"name": "Hero", "tag": "{}"}},
  {{"name": "Levels", "children": [
    {{"name": "L5", "active": false, "children": [
      {{"name": "Logic", "components": [{{"type": "MissionAI", "mission": "Mission5",
         "timeBomb": "explosion", "explosion": "explosion"}}]}}{}]}}]}}]}})",
                       playerTag, levelObjects);
}

TEST(MissionSceneValidationTest, TheBombMissionNeedsItsDummyItsPlaceAndThePlayer) {
    game::registerGameTypes();
    // The placing position sits one level deeper, under "Site", so the complete case also shows
    // that nested objects are found.
    const std::string both =
        R"(, {"name": "_Time_Bomb"}, {"name": "Site", "children": [{"name": "_bombPlacingPosition"}]})";
    const Case cases[] = {
        {"complete", bombScene(both, "Player"), ""},
        {"no dummy", bombScene(R"(, {"name": "_bombPlacingPosition"})", "Player"),
         "the bomb mission of \"Levels/L5\" has no object named \"_Time_Bomb\""},
        {"no placing position", bombScene(R"(, {"name": "_Time_Bomb"})", "Player"),
         "has no object named \"_bombPlacingPosition\""},
        {"no player", bombScene(both, "Untagged"), "needs an object tagged \"Player\""},
    };
    for (const Case& c : cases) check(c);
    // Another kind asks for none of it.
    std::string other = bombScene("", "Untagged");
    // 8 is the length of "Mission5", which occurs once in the text. The scene still lacks the
    // dummy, the place and the player, so it can pass only through its mission kind.
    other.replace(other.find("Mission5"), 8, "Mission4");
    check({"a timed mission", other, ""});
}

}  // namespace
