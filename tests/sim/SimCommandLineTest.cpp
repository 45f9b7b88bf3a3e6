#include <gtest/gtest.h>

#include "tests/sim/SimTestSupport.hpp"

namespace sl::sim::test {
namespace {

TEST(SimCommandLine, BadCommandLinesAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--levels", "0-3"}, "--levels: \"0-3\" is not a level range"},
        {{"--levels", "5-2"}, "--levels: \"5-2\" is not a level range"},
        {{"--levels", "26"}, "--levels: \"26\" is not a level range"},
        {{"--levels", "3-"}, "--levels: \"3-\" is not a level range"},
        {{"--levels", "seven"}, "--levels: \"seven\" is not a level range"},
        {{"--policy", "greedy"}, "--policy: no policy \"greedy\""},
        {{"--skill", "godlike"}, "--skill: no skill \"godlike\""},
        {{"--attempts", "0"}, "--attempts"},
        {{"--fps", "5"}, "--fps"},
        {{"--seed", "-1"}, "--seed"},
        {{"--record", "x.demo", "--levels", "1-2"}, "--record: a demo holds one level"},
        {{"--frobnicate"}, "frobnicate"},
        {{"merge"}, "REPORT"},
    };
    for (const Case& c : cases) {
        const SimRun run = runSim(c.args);
        EXPECT_EQ(run.status, 2) << c.args.front();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args.front() << ": " << run.err;
    }
}

TEST(SimCommandLine, HelpNamesThePolicies) {
    const SimRun run = runSim({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const SimPolicy& p : SimPolicy::all())
        EXPECT_NE(run.out.find(std::string(p.name)), std::string::npos) << p.name;
}

TEST(SimCommandLine, TheSameSeedGivesTheSameReportByteForByte) {
    TempDir dir;
    const std::vector<std::string> args = {"--levels", "6-8", "--seed", "42", "--quiet"};
    auto first = args;
    first.insert(first.end(), {"--json", dir.path("a.json")});
    // The second run keeps the levels' navigation meshes, the third reads them back.
    auto second = args;
    second.insert(second.end(), {"--json", dir.path("b.json"), "--nav-cache", dir.path("nav")});
    auto third = args;
    third.insert(third.end(), {"--json", dir.path("c.json"), "--nav-cache", dir.path("nav")});
    ASSERT_EQ(runSim(first).status, 0);
    ASSERT_EQ(runSim(second).status, 0);
    ASSERT_EQ(runSim(third).status, 0);
    const std::string a = dir.read("a.json");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, dir.read("b.json"));
    EXPECT_EQ(a, dir.read("c.json"));
    // The table ends with the simulated speed, which the JSON leaves out.
    const SimRun shown = runSim({"--levels", "7"});
    EXPECT_NE(shown.out.find("simulated seconds per wall second"), std::string::npos);
    EXPECT_EQ(shown.err, "") << "a progress bar only on a terminal";
    EXPECT_EQ(a.find("wall"), std::string::npos);
}

TEST(SimCommandLine, OutputsAndTheCacheAreCheckedBeforeTheFirstLevel) {
    TempDir dir;
    const std::string plain = dir.write("plain", "x");
    std::filesystem::create_directories(dir.path("folder"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--json", dir.path("no/such/dir.json")}, "--json: cannot write"},
        {{"--json", dir.path("folder")}, "--json: " + dir.path("folder") + " is a folder"},
        {{"--record", dir.path("folder"), "--levels", "7"}, "--record: "},
        {{"--json", dir.path("r"), "--record", dir.path("./r"), "--levels", "7"},
         "--json and --record name one file"},
        {{"--json", plain, "--record", dir.path("folder/../plain"), "--levels", "7"},
         "--json and --record name one file"},
        {{"--nav-cache", plain}, "--nav-cache: " + plain + " is not a folder"},
        {{"--nav-cache", dir.path("nav"), "--json", dir.path("nav")}, "is also an output file"},
    };
    for (const Case& c : cases) {
        // All 25 levels would be played first if the outputs were looked at only at the end.
        const SimRun run = runSim(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.message << ": " << run.err;
        EXPECT_EQ(run.out, "") << "no level was played: " << c.message;
    }
    EXPECT_EQ(dir.read("plain"), "x");
}

TEST(SimCommandLine, AStoppedCampaignStillWritesItsReportWithWhy) {
    // Content whose main menu hides the button of the first levels' mode.
    TempDir dir;
    std::filesystem::copy(STRIKELINE_CONTENT_DIR, dir.path("content"),
                          std::filesystem::copy_options::recursive);
    const std::string menu = dir.read("content/scenes/MainMenu.json");
    const std::string from = "{\"name\": \"EliteMissionButton\",";
    const auto at = menu.find(from);
    ASSERT_NE(at, std::string::npos);
    std::string hidden = menu;
    hidden.replace(at, from.size(), from + " \"active\": false,");
    dir.write("content/scenes/MainMenu.json", hidden);

    const std::string json = dir.path("r.json");
    const SimRun run =
        runSim({"--content", dir.path("content"), "--levels", "3-4", "--quiet", "--json", json});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the campaign stopped: level 3: "), std::string::npos) << run.err;
    auto report = CampaignReport::fromJson(dir.read("r.json"), json);
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_NE(report.value().error.find("level 3: \"Canvas/MainmenuPanel/EliteMissionButton\""),
              std::string::npos)
        << report.value().error;
    ASSERT_EQ(report.value().levels.size(), 2u);
    EXPECT_EQ(report.value().levels[1].outcome, LevelOutcome::NotPlayed);
}

}  // namespace
}  // namespace sl::sim::test
