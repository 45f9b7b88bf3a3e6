/*
 * Checks how campaign reports are written, read back and merged, first in memory and then through
 * the simulator's "merge" command. The report() helper builds a small campaign of three levels,
 * and the tests vary its seed, outcome or figures before passing it to CampaignReport::fromJson or
 * mergeReports. The later tests write such reports into a TempDir, run the command with runSim,
 * and judge it by its exit status, its messages and the file it leaves. Several expectations are
 * worked out by hand from the helper's numbers or search for its exact JSON text, so a change to
 * the helper must be carried through to them.
 */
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
    // Level 1 takes the figures that vary from run to run, while the other levels keep their flat
    // 20 s. Tests that check means, medians or extremes therefore look at levels[0].
    r.levels[0].seconds = seconds1;
    r.levels[0].coinsEarned = coins1;
    r.levels[0].bought = {"Pistol"};
    LevelResult& first = r.levels[0];
    first.firstAttemptWon = true;
    // An eighth is exact in binary: 10 s gives a pause of 1.25 s and so 8.75 s of play. Both
    // numbers are expected literally further down, the pause as JSON text.
    first.pausedSeconds = seconds1 / 8;
    first.shots = 12;
    // The first count is the head's and the second the body's: the tests look for "head": 2 in the
    // JSON and for a hits.body median of 5.
    first.hits = {2, 5, 1};
    first.damageTaken = {{"soldier", 30.0}, {"zombie", 12.5}};
    first.healthAtEnd = 58.0;
    first.offer(OfferKind::Health) = {1, 1, 0};
    // The lost level stays consistent in itself: two deaths have two places, and three offers
    // shown have three declined. Level 3 then has no attempts and no time, as a level never
    // reached.
    if (lose2) {
        r.levels[1].outcome = LevelOutcome::Lost;
        r.levels[1].attempts = 3;
        r.levels[1].deaths = 2;
        // The second death has no enemy's name, so the round trip also covers an empty one.
        r.levels[1].deathsAt = {{4.5, -2.0, 11.0, "soldier"}, {1.0, 3.0, 40.5, ""}};
        r.levels[1].offer(OfferKind::Skip) = {3, 0, 3};
        r.levels[2].outcome = LevelOutcome::NotPlayed;
        r.levels[2].attempts = 0;
        r.levels[2].seconds = 0.0;
    }
    return r;
}

TEST(ReportMerge, AReportReadsBackAsItWasWritten) {
    // Level 2 is lost here so that lost and not-played levels, places of death and declined offers
    // all pass through the JSON, which a campaign of wins would leave out.
    const CampaignReport written = report(9, true, 12.5, 150);
    auto read = CampaignReport::fromJson(written.toJson(), "r.json");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().setup, written.setup);
    EXPECT_EQ(read.value().levels, written.levels);
    // Comparing the text as well covers what lies outside setup and levels, such as
    // simulatedSeconds.
    EXPECT_EQ(read.value().toJson(), written.toJson());
}

// The first-attempt rate carries Wilson's 95% interval; the figures their medians and 95th
// percentiles by nearest rank; a kind of damage one run never took counts 0 there.
TEST(ReportMerge, MergesFirstAttemptRatesWithIntervalsAndFiguresWithPercentiles) {
    struct Case {
        int successes;
        int trials;
        double low;
        double high;
    };
    // Worked by hand with z squared = 3.84: for 1 of 1 the low end is 1 / (1 + 3.84) = 0.207, and
    // for 0 of 100 the high end is 3.84 / 103.84 = 0.037. The extremes matter because a plain
    // normal interval would shrink to zero width there.
    for (const Case c : {Case{0, 100, 0.0, 0.037}, Case{50, 100, 0.404, 0.596},
                         Case{100, 100, 0.963, 1.0}, Case{1, 1, 0.207, 1.0}}) {
        const Proportion p = Proportion::of(c.successes, c.trials);
        EXPECT_NEAR(p.low, c.low, 0.001) << c.successes << "/" << c.trials;
        EXPECT_NEAR(p.high, c.high, 0.001) << c.successes << "/" << c.trials;
    }
    // Sorted, the ten values are 1 to 9 and 100. The median is the mean of the middle two, 5 and
    // 6; the 95th percentile has rank ceil(0.95 * 10) = 10, which is the outlier itself.
    const Spread s = Spread::of({5, 1, 4, 2, 3, 100, 6, 7, 8, 9});
    EXPECT_DOUBLE_EQ(s.median, 5.5);
    EXPECT_DOUBLE_EQ(s.p95, 100.0);
    std::vector<std::pair<std::string, CampaignReport>> reports;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        CampaignReport r = report(seed, seed == 4, 10.0 * seed, 0);
        // Seed 2 still wins level 1, just not at the first attempt, so the win count (4) and the
        // first-attempt count (3) must come out different.
        r.levels[0].firstAttemptWon = seed != 2;
        // Replaces the soldier and zombie damage of this run. Brute damage over the four runs is
        // then 0, 0, 40, 0 with mean 10, and soldier damage 30, 30, 0, 30 with mean 22.5;
        // averaging just the runs that have the kind would give 40 and 30.
        if (seed == 3) r.levels[0].damageTaken = {{"brute", 40.0}};
        reports.emplace_back(std::to_string(seed), std::move(r));
    }
    auto merged = mergeReports(reports);
    ASSERT_TRUE(merged.ok()) << merged.error();
    const MergedLevel& first = merged.value().levels[0];
    EXPECT_EQ(first.firstAttempt.successes, 3);
    EXPECT_EQ(first.firstAttempt.trials, 4);
    // The runs took 10, 20, 30 and 40 s, so the median lies midway between 20 and 30.
    EXPECT_DOUBLE_EQ(first.seconds.median, 25.0);
    // figure() returns a pointer, so a missing name has to stop the test before the lines below
    // dereference it.
    ASSERT_NE(first.figure("damageTaken.brute"), nullptr);
    EXPECT_DOUBLE_EQ(first.figure("damageTaken.brute")->mean, 10.0);
    EXPECT_DOUBLE_EQ(first.figure("damageTaken.soldier")->mean, 22.5);
    EXPECT_DOUBLE_EQ(first.figure("hits.body")->median, 5.0);
    EXPECT_DOUBLE_EQ(first.figure("playSeconds")->min, 8.75);
    const MergedLevel& second = merged.value().levels[1];
    // Seed 4 alone lost level 2, so both deaths are its own, and each carries the seed it came
    // from.
    ASSERT_EQ(second.deaths.size(), 2u);
    EXPECT_EQ(second.deaths[0].seed, 4u);
    EXPECT_EQ(second.deaths[0].place.enemy, "soldier");
    EXPECT_EQ(second.offers[static_cast<std::size_t>(OfferKind::Skip)].declined, 3);
    const std::string csv = merged.value().toCsv();
    // rfind from position 0 can match at the very start and nowhere else, which makes this a check
    // that the header comes first.
    EXPECT_EQ(csv.rfind("level,played,won,skipped,firstAttemptWon,firstAttemptRate,", 0), 0u)
        << csv;
    // The row reads level 1, played 4, won 4, skipped 0, first attempts won 3, rate 3/4.
    EXPECT_NE(csv.find("\n1,4,4,0,3,0.7500,"), std::string::npos) << csv;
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
    // The deviation divides by the number of runs: 10 and 30 lie 10 from their mean of 20, giving
    // 10. Dividing by one less would give about 14.1.
    EXPECT_DOUBLE_EQ(first.seconds.deviation, 10.0);
    EXPECT_DOUBLE_EQ(first.coinsEarned.min, 100.0);
    EXPECT_DOUBLE_EQ(first.coinsEarned.max, 300.0);
    // A level that no run reached keeps its place in the list with a count of 0, and neverWon()
    // names it beside the level that was played and lost.
    EXPECT_EQ(merged.value().levels[2].played, 0);
    EXPECT_EQ(merged.value().neverWon(), (std::vector<int>{2, 3}));
    std::ostringstream table;
    merged.value().writeTable(table);
    EXPECT_NE(table.str().find("no run won levels 2, 3"), std::string::npos) << table.str();

    // One run that wins levels 2 and 3 is enough to clear both from the never-won list, though the
    // two earlier reports are still merged with it.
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
    // The results must shrink with the range, so that the report is sound in itself and differs
    // from the first in its range alone.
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
    // The first report is the reference and the second is the one blamed, each by the label it was
    // given. The third case matches in its setup but repeats seed 1, which would count one
    // campaign twice.
    for (const Case& c : cases) {
        auto merged = mergeReports({{"a", report(1, false, 10.0, 0)}, {"b", c.second}});
        ASSERT_FALSE(merged.ok()) << c.message;
        EXPECT_EQ(merged.error(), c.message);
    }
    // With no reports there is nothing to take a setup from, so the result is an error, not an
    // empty merge.
    EXPECT_FALSE(mergeReports({}).ok());
}

TEST(ReportMerge, MalformedReportsAreRefusedWithTheirReason) {
    const std::string good = report(1, false, 10.0, 0).toJson();
    // Changes the first occurrence and leaves later ones alone: "attempts": 3 is found in the
    // setup, as the levels here have 1 each. The searched text must stand in the JSON exactly,
    // layout included, because a failed find gives npos and replace then throws std::out_of_range.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        std::string message;
    };
    // The large integers are picked for what 32 bits would leave of them: 4294967299 is 2^32 + 3
    // and would become the valid last level 3, and 4294967296 would become a harmless 0. The range
    // check thus has to see the number before it is narrowed.
    const std::vector<Case> cases = {
        {"{\"report\": ", "r.json: not JSON"},
        {"[1, 2]", "r.json: not a strikeline-sim report"},
        {"{\"report\": 5}", "r.json: not a strikeline-sim report"},
        // The simulator's other documents are named as what they are.
        {"{\"report\": \"strikeline-sim skill sweep\", \"campaigns\": []}",
         "r.json: a skill sweep, one report for each value, not the report of one campaign"},
        {"{\"report\": \"strikeline-sim merged report\"}",
         "r.json: a merged report, not the report of one campaign"},
        {replaced("\"version\": 2", "\"version\": 7"), "a report of version 7"},
        {replaced("\"policy\"", "\"polcy\""), "r.json has no text \"policy\""},
        {replaced("\"outcome\": \"won\"", "\"outcome\": \"drawn\""), "unknown outcome \"drawn\""},
        {replaced("\"kills\": 0", "\"kills\": -4"), "\"kills\" is -4"},
        {replaced("\"level\": 2", "\"level\": 5"), "result 2 is level 5, expected level 2"},
        {replaced("\"levels\": [\n    1,\n    3\n  ]", "\"levels\": [1, 4]"),
         "3 results for the 4"},
        // Numbers a campaign cannot give, and numbers that would be cut down to ones it can.
        {replaced("\"levels\": [\n    1,\n    3\n  ]", "\"levels\": [1, 4294967299]"),
         "\"levels\" is 4294967299, not in 1..25"},
        {replaced("\"levels\": [\n    1,\n    3\n  ]", "\"levels\": [1, 26]"),
         "\"levels\" is 26, not in 1..25"},
        {replaced("\"levels\": [\n    1,\n    3\n  ]", "\"levels\": [-2, 3]"),
         "\"levels\" is -2, not in 1..25"},
        {replaced("\"attempts\": 3", "\"attempts\": 18446744073709551615"),
         "\"attempts\" is 18446744073709551615, not in 1..1000"},
        {replaced("\"kills\": 0", "\"kills\": 4294967296"), "\"kills\" is 4294967296"},
        {replaced("\"seconds\": 10.0", "\"seconds\": 1e308"), "result 1: \"seconds\" is 1e+308"},
        // One attempt is given up at its limit: 901 s are more than it can take.
        {replaced("\"seconds\": 10.0", "\"seconds\": 901.0"), "result 1: \"seconds\" is 901.0"},
        {replaced("\"attempts\": 1,", "\"attempts\": 4,"),
         "result 1: 4 attempts of a campaign of 3"},
        {replaced("\"simulatedSeconds\": 100.0", "\"simulatedSeconds\": 1e308"),
         "\"simulatedSeconds\" is 1e+308"},
        {replaced("\"simulatedSeconds\": 100.0", "\"simulatedSeconds\": 100.0, \"error\": \"\""),
         "\"error\" is empty"},
        // The figures of the fight: counts, damage and deaths no campaign gives.
        {replaced("\"head\": 2", "\"head\": -1"), "\"hits\": \"head\" is -1"},
        {replaced("\"zombie\": 12.5", "\"zombie\": -3.0"), "\"damageTaken\" of \"zombie\""},
        {replaced("\"pausedSeconds\": 1.25", "\"pausedSeconds\": 11.0"),
         "\"pausedSeconds\" is 11.0"},
        {replaced("\"skip\": {\n          \"shown\": 0", "\"skip\": {\n          \"shown\": true"),
         "has no number \"shown\""},
        {replaced("\"deathsAt\": []",
                  "\"deathsAt\": [{\"x\": 1, \"z\": 2, \"seconds\": 5000, "
                  "\"enemy\": \"zombie\"}]"),
         "\"seconds\" is 5000"},
        {replaced("\"deathsAt\": []", "\"deathsAt\": [1, 2]"),
         "holds something other than an object"},
    };
    for (const Case& c : cases) {
        auto read = CampaignReport::fromJson(c.text, "r.json");
        ASSERT_FALSE(read.ok()) << c.message;
        // The messages are fragments, since many leave out the file name or the place in the
        // report that comes before them.
        EXPECT_NE(read.error().find(c.message), std::string::npos)
            << c.message << " / " << read.error();
    }
}

TEST(ReportMerge, TheMergedJsonIsTheSameInAnyOrderOfTheReports) {
    // Sums of these seconds differ in their last digit with the order they are added in.
    TempDir dir;
    // In doubles, (0.1 + 0.2) + 0.3 gives 0.6000000000000001 while (0.2 + 0.3) + 0.1 gives 0.6, so
    // a merge that added in the order of its arguments would write different digits.
    const std::string a = dir.write("a.json", report(1, false, 0.1, 100).toJson());
    const std::string b = dir.write("b.json", report(2, false, 0.2, 300).toJson());
    const std::string c = dir.write("c.json", report(3, false, 0.3, 200).toJson());
    std::string first;
    for (const std::vector<std::string>& order :
         {std::vector{a, b, c}, std::vector{c, a, b}, std::vector{b, c, a}}) {
        std::vector<std::string> args = {"merge", "--json", dir.path("merged.json")};
        args.insert(args.end(), order.begin(), order.end());
        const SimRun run = runSim(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The first order sets the text to compare with. Later runs write over the same
        // merged.json, so it has to be read again after each.
        if (first.empty()) first = dir.read("merged.json");
        EXPECT_EQ(dir.read("merged.json"), first);
    }
    // The seeds come out ascending even when the files were given as c, a, b.
    EXPECT_NE(first.find("\"seeds\": [\n    1,\n    2,\n    3\n  ]"), std::string::npos) << first;
}

TEST(ReportMerge, AStoppedRunIsNamedAndLeftOutOfTheFigures) {
    // 500 s and 9000 coins lie far from the other run's figures, so they would show in the maximum
    // if this report were counted. Its level 1 is won, and it is left out all the same.
    CampaignReport stopped = report(7, false, 500.0, 9000);
    stopped.levels[1].outcome = LevelOutcome::NotPlayed;
    stopped.levels[2].outcome = LevelOutcome::NotPlayed;
    // The quotes inside the message make the round trip below depend on correct JSON escaping.
    stopped.error = "level 2: \"Canvas/GamePlay/Pause\" did not show within 10 s";
    auto read = CampaignReport::fromJson(stopped.toJson(), "r.json");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().error, stopped.error);

    auto merged = mergeReports({{"a", report(1, false, 10.0, 100)}, {"s", stopped}});
    ASSERT_TRUE(merged.ok()) << merged.error();
    EXPECT_EQ(merged.value().seeds, std::vector<std::uint64_t>{1});
    EXPECT_EQ(merged.value().levels[1].won, 1);
    EXPECT_DOUBLE_EQ(merged.value().levels[0].seconds.max, 10.0);
    std::ostringstream table;
    merged.value().writeTable(table);
    EXPECT_NE(table.str().find("1 runs,"), std::string::npos) << table.str();
    EXPECT_NE(table.str().find("left out: seed 7 stopped: level 2:"), std::string::npos)
        << table.str();
    EXPECT_NE(merged.value().toJson().find("\"aborted\": [\n    {\n      \"seed\": 7,"),
              std::string::npos)
        << merged.value().toJson();

    // Once the stopped run is set aside no report remains, and that is an error with its own
    // reason.
    auto none = mergeReports({{"s", stopped}});
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error().find("every report given is of a run that stopped"), std::string::npos);
}

TEST(ReportMerge, TheCommandRefusesAnOutputThatIsAnInputAndAnOversizedReport) {
    TempDir dir;
    const std::string a = dir.write("a.json", report(1, true, 10.0, 100).toJson());
    const std::string b = dir.write("b.json", report(2, false, 30.0, 300).toJson());
    // Kept so that each refusal can be shown to have left the input's bytes untouched.
    const std::string before = dir.read("a.json");
    std::filesystem::create_symlink(a, dir.path("link.json"));
    // A hard link has a path of its own that resolves to nothing else, so comparing resolved paths
    // would miss it; the files themselves must be compared.
    std::filesystem::create_hard_link(a, dir.path("hard.json"));
    // The same file by another name: a link, a hard link, another spelling of the path.
    for (const std::string& output : {a, dir.path("link.json"), dir.path("hard.json"),
                                      dir.path("./a.json"), dir.path("sub/../a.json")}) {
        // The path "sub/../a.json" resolves only while "sub" exists. Creating it again on later
        // passes does no harm, and the folder case after the loop uses it too.
        std::filesystem::create_directories(dir.path("sub"));
        const SimRun run = runSim({"merge", "--json", output, a, b});
        EXPECT_EQ(run.status, 2) << output;
        EXPECT_NE(run.err.find("is one of the reports merged"), std::string::npos) << run.err;
        EXPECT_EQ(dir.read("a.json"), before) << output;
    }
    SimRun run = runSim({"merge", "--json", dir.path("sub"), a, b});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("is a folder"), std::string::npos) << run.err;
    // A device is written into, not replaced.
    run = runSim({"merge", "--json", "/dev/null", a, b});
    EXPECT_EQ(run.status, 0) << run.err;

    // Refused by its size, before it is read.
    const std::string big = dir.write("big.json", before + std::string(kMaxReportBytes, ' '));
    // Trailing spaces leave the JSON valid, so size is the sole ground for refusal. The message
    // gives the full size, the original report plus the padding.
    run = runSim({"merge", a, big});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("big.json: " + std::to_string(kMaxReportBytes + before.size()) +
                           " bytes, larger than any report"),
              std::string::npos)
        << run.err;
    // A sweep of many values outgrows any report: it is refused as the sweep it is.
    const std::string sweep =
        dir.write("sweep.json", "{\n  \"report\": \"strikeline-sim skill sweep\",\n" +
                                    std::string(kMaxReportBytes, ' ') + "}\n");
    // The padding lies inside the object, after the "report" entry, so the kind can be told from
    // the start of the file although the whole is over the limit.
    run = runSim({"merge", a, sweep});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("sweep.json: a skill sweep"), std::string::npos) << run.err;
}

TEST(ReportMerge, TheCommandMergesFilesAndRefusesAMissingOne) {
    TempDir dir;
    const std::string a = dir.write("a.json", report(1, true, 10.0, 100).toJson());
    const std::string b = dir.write("b.json", report(2, false, 30.0, 300).toJson());
    // Here the option follows the input files, while the tests above put it first; both orders are
    // accepted.
    SimRun run = runSim({"merge", a, b, "--json", dir.path("merged.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("2 runs, levels 1-3"), std::string::npos) << run.out;
    // Level 2 was lost by seed 1 and won by seed 2, hence one win in two.
    EXPECT_NE(dir.read("merged.json").find("\"winRate\": 0.5"), std::string::npos);

    // One unreadable input fails the whole command, even though the other report is good.
    run = runSim({"merge", a, dir.path("missing.json")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("missing.json: no such report file"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace sl::sim::test
