/*
 * Runs the simulator's entry point through runSim and checks its exit status, its two output
 * streams and the files it writes. Status 2 means a refused command line, 1 a report that could
 * not be written and 0 success. The seed test compares whole files, so whatever goes into the JSON
 * may depend on the options and the seed, but not on the clock or the mesh cache.
 */
#include <gtest/gtest.h>

#include "tests/sim/SimTestSupport.hpp"

namespace sl::sim::test {
namespace {

TEST(SimCommandLine, BadCommandLinesAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The range cases cover a start below level 1, a reversed range, a level past the end, a
    // missing end and a word in place of a number.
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
        // A case needs at least one argument, because the failure text uses args.front().
        EXPECT_EQ(run.status, 2) << c.args.front();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args.front() << ": " << run.err;
    }
}

TEST(SimCommandLine, HelpNamesThePolicies) {
    const SimRun run = runSim({"--help"});
    EXPECT_EQ(run.status, 0);
    // The names come from the policy table, so a new policy that the help leaves out fails here
    // without a change to the test.
    for (const SimPolicy& p : SimPolicy::all())
        EXPECT_NE(run.out.find(std::string(p.name)), std::string::npos) << p.name;
}

TEST(SimCommandLine, TheSameSeedGivesTheSameReportByteForByte) {
    TempDir dir;
    const std::vector<std::string> args = {"--levels", "6-8", "--seed", "42", "--quiet"};
    auto first = args;
    // The three runs write to different paths, so the comparison would also catch a report that
    // names its own file or cache folder.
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
    // TempDir::read returns an empty string for a missing file, and three missing files would
    // compare equal.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, dir.read("b.json"));
    EXPECT_EQ(a, dir.read("c.json"));
    // The table ends with the simulated speed, which the JSON leaves out.
    const SimRun shown = runSim({"--levels", "7"});
    EXPECT_NE(shown.out.find("simulated seconds per wall second"), std::string::npos);
    EXPECT_EQ(shown.err, "") << "a progress bar only on a terminal";
    EXPECT_EQ(a.find("wall"), std::string::npos);
}

TEST(SimCommandLine, AReportThatCannotBeWrittenFails) {
    TempDir dir;
    const SimRun run = runSim({"--levels", "7", "--quiet", "--json", dir.path("no/such/dir.json")});
    // The command line itself is valid, so the status is 1 and not 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--json: cannot write"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace sl::sim::test
