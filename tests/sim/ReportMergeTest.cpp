#include <gtest/gtest.h>

#include "session/sim/ReportMerge.hpp"
#include "tests/sim/SimTestSupport.hpp"

namespace sl::sim::test {
namespace {

// A report of levels 1-3 of `seed`, with level 2 lost (so level 3 not played) when `lose2`.
CampaignReport report(std::uint64_t seed, bool lose2, double seconds1, int coins1) {
    CampaignReport r;
    r.setup.seed = seed;
    r.setup.firstLevel = 1;
    r.setup.lastLevel = 3;
    r.simulatedSeconds = 100.0;
    for (int level = 1; level <= 3; ++level) {
        LevelResult l;
        l.level = level;
        l.attempts = 1;
        l.outcome = LevelOutcome::Won;
        l.seconds = 20.0;
        r.levels.push_back(l);
    }
    r.levels[0].seconds = seconds1;
    r.levels[0].coinsEarned = coins1;
    r.levels[0].bought = {"Pistol"};
    if (lose2) {
        r.levels[1].outcome = LevelOutcome::Lost;
        r.levels[1].attempts = 3;
        r.levels[2].outcome = LevelOutcome::NotPlayed;
        r.levels[2].attempts = 0;
    }
    return r;
}

TEST(ReportMerge, AReportReadsBackAsItWasWritten) {
    const CampaignReport written = report(9, true, 12.5, 150);
    auto read = CampaignReport::fromJson(written.toJson(), "r.json");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().setup, written.setup);
    EXPECT_EQ(read.value().levels, written.levels);
    EXPECT_EQ(read.value().toJson(), written.toJson());
}

TEST(ReportMerge, MergesWinRatesAndSpreadsAndNamesALevelNoRunWon) {
    std::vector<std::pair<std::string, CampaignReport>> reports = {
        {"a", report(1, true, 10.0, 100)},
        {"b", report(2, true, 30.0, 300)},
    };
    // Level 3 is never played, so never won; level 2 lost by both.
    auto merged = mergeReports(reports);
    ASSERT_TRUE(merged.ok()) << merged.error();
    const MergedLevel& first = merged.value().levels[0];
    EXPECT_EQ(first.won, 2);
    EXPECT_DOUBLE_EQ(first.seconds.mean, 20.0);
    EXPECT_DOUBLE_EQ(first.seconds.deviation, 10.0);
    EXPECT_DOUBLE_EQ(first.coinsEarned.min, 100.0);
    EXPECT_DOUBLE_EQ(first.coinsEarned.max, 300.0);
    EXPECT_EQ(merged.value().levels[2].played, 0);
    EXPECT_EQ(merged.value().neverWon(), (std::vector<int>{2, 3}));
    std::ostringstream table;
    merged.value().writeTable(table);
    EXPECT_NE(table.str().find("no run won levels 2, 3"), std::string::npos) << table.str();

    reports.emplace_back("c", report(3, false, 20.0, 200));
    merged = mergeReports(reports);
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(merged.value().neverWon(), std::vector<int>{});
    EXPECT_EQ(merged.value().levels[1].won, 1);
    EXPECT_NE(merged.value().toJson().find("\"neverWon\": []"), std::string::npos);
}

TEST(ReportMerge, MismatchedReportsAreRefused) {
    CampaignReport otherPolicy = report(2, false, 10.0, 0);
    otherPolicy.setup.policy = "frugal";
    CampaignReport otherRange = report(2, false, 10.0, 0);
    otherRange.setup.lastLevel = 2;
    otherRange.levels.pop_back();
    struct Case {
        CampaignReport second;
        std::string message;
    };
    const std::vector<Case> cases = {
        {otherPolicy, "b: does not match a: policy frugal against default"},
        {otherRange, "b: does not match a: levels 1-2 against 1-3"},
        {report(1, false, 10.0, 0), "b: seed 1 is merged twice"},
    };
    for (const Case& c : cases) {
        auto merged = mergeReports({{"a", report(1, false, 10.0, 0)}, {"b", c.second}});
        ASSERT_FALSE(merged.ok()) << c.message;
        EXPECT_EQ(merged.error(), c.message);
    }
    EXPECT_FALSE(mergeReports({}).ok());
}

TEST(ReportMerge, MalformedReportsAreRefusedWithTheirReason) {
    const std::string good = report(1, false, 10.0, 0).toJson();
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"{\"report\": ", "r.json: not JSON"},
        {"[1, 2]", "r.json: not a strikeline-sim report"},
        {replaced("\"version\": 1", "\"version\": 7"), "a report of version 7"},
        {replaced("\"policy\"", "\"polcy\""), "r.json has no text \"policy\""},
        {replaced("\"outcome\": \"won\"", "\"outcome\": \"drawn\""), "unknown outcome \"drawn\""},
        {replaced("\"kills\": 0", "\"kills\": -4"), "\"kills\" is -4"},
        {replaced("\"level\": 2", "\"level\": 5"), "result 2 is level 5, expected level 2"},
        {replaced("\"levels\": [\n    1,\n    3\n  ]", "\"levels\": [1, 4]"),
         "3 results for the 4"},
    };
    for (const Case& c : cases) {
        auto read = CampaignReport::fromJson(c.text, "r.json");
        ASSERT_FALSE(read.ok()) << c.message;
        EXPECT_NE(read.error().find(c.message), std::string::npos)
            << c.message << " / " << read.error();
    }
}

TEST(ReportMerge, TheCommandMergesFilesAndRefusesAMissingOne) {
    TempDir dir;
    const std::string a = dir.write("a.json", report(1, true, 10.0, 100).toJson());
    const std::string b = dir.write("b.json", report(2, false, 30.0, 300).toJson());
    SimRun run = runSim({"merge", a, b, "--json", dir.path("merged.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("2 runs, levels 1-3"), std::string::npos) << run.out;
    EXPECT_NE(dir.read("merged.json").find("\"winRate\": 0.5"), std::string::npos);

    run = runSim({"merge", a, dir.path("missing.json")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("missing.json: no such report file"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace sl::sim::test
