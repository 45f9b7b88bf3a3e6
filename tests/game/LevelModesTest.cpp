#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "ScreenWorld.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/LevelModes.hpp"
#include "kit/KitHooks.hpp"

namespace game::screen_test {
namespace {

// A booted game answers the kit's question at each death from the stored level's mode, so a
// level changed in mid-scene is followed.
TEST(LevelModes, ADeadEnemyLeavesMarksInTheModeThatSaysSo) {
    ScreenWorld world;
    world.addScene("Empty", [](sl::Runtime&, sl::Scene&) {});
    sl::Runtime& rt = world.start();
    const auto& ask = kit::kitHooks(rt).deathLeavesMarks;
    ASSERT_TRUE(ask);
    struct Case {
        int level;  // -1: absent (reads 1)
        bool marks;
    };
    for (const Case& c :
         {Case{-1, false}, Case{1, false}, Case{16, false}, Case{17, true}, Case{20, true},
          Case{24, true}, Case{25, false}, Case{0, false}, Case{26, false}}) {
        SCOPED_TRACE(c.level);
        world.store.deleteAll();
        if (c.level >= 0) world.store.setInt(keys::kLevel, c.level);
        EXPECT_EQ(ask(), c.marks);
    }
}

// The levels document names each level's mode; it must say what the table says.
TEST(LevelModes, TheLevelsDocumentGivesEachLevelTheModeOfTheTable) {
    std::ifstream in(std::string(STRIKELINE_CONTENT_DIR) + "/../docs/levels.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const std::regex row(R"(\n\| (\d+) \| ([^|]+?) \|)");
    std::map<int, std::string> documented;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), row); it != std::sregex_iterator();
         ++it)
        documented[std::stoi((*it)[1])] = (*it)[2];
    ASSERT_EQ(documented.size(), static_cast<std::size_t>(kLevelCount));
    for (const auto& [level, mode] : documented) {
        SCOPED_TRACE(level);
        const LevelMode* m = levelModeOf(level);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(mode, m->name);
    }
}

}  // namespace
}  // namespace game::screen_test
