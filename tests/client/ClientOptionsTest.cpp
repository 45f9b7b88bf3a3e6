/*
 * Checks how the client's command line is read: the defaults, the options that take values, the
 * flags that end the program at once, and the combinations that are refused. Each test passes its
 * arguments through parse and looks at two results, the options and the exit status. Options are
 * present when the client should run. When they are absent, a status of 0 means a normal stop and
 * any other status a refusal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "apps/strikeline/ClientOptions.hpp"

namespace sl::client {
namespace {

// Puts a program name in front, as argv[0] would hold it, so the tests list only the arguments
// themselves.
ParsedCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "strikeline");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(ClientOptions, DefaultsAreTheWindowAtItsUsualSize) {
    const ParsedCommandLine p = parse({});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->width, 1280);
    EXPECT_EQ(p.options->height, 720);
    EXPECT_TRUE(p.options->vsync);
    EXPECT_FALSE(p.options->headless);
    // An option that was not given stays empty, which differs from one given with an empty value.
    EXPECT_FALSE(p.options->store);
    EXPECT_EQ(p.options->channel, "desktop");
    EXPECT_EQ(p.options->ageText, kDefaultAgeText);
}

TEST(ClientOptions, ReadsEveryOption) {
    // A click is written x,y@frame, so "10,20@5" presses at (10, 20) on frame 5. The second one
    // shows that 0 is a valid coordinate, while the refusals below show that frame 0 is not valid.
    const ParsedCommandLine p = parse(
        {"--width",      "800",       "--height",      "600",           "--fullscreen",
         "--no-vsync",   "--mute",    "--store",       "/tmp/s.db",     "--content",
         "/tmp/c",       "--channel", "huawei",        "--privacy-url", "https://example.org/p",
         "--age-text",   "适龄提示",  "--video-fails", "--frames",      "30",
         "--screenshot", "out.png",   "--click",       "10,20@5",       "--click",
         "0,0@1"});
    ASSERT_TRUE(p.options);
    const ClientOptions& o = *p.options;
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.fullscreen && !o.vsync && o.mute && o.videoFails);
    EXPECT_EQ(*o.store, "/tmp/s.db");
    EXPECT_EQ(o.content, "/tmp/c");
    EXPECT_EQ(o.channel, "huawei");
    EXPECT_EQ(*o.privacyUrl, "https://example.org/p");
    EXPECT_EQ(o.ageText, "适龄提示");
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(*o.screenshot, "out.png");
    ASSERT_EQ(o.clicks.size(), 2u);
    // The clicks stay in the order given: the one for frame 5 comes before the one for frame 1, so
    // they are not sorted by frame.
    EXPECT_EQ(o.clicks[0].x, 10);
    EXPECT_EQ(o.clicks[0].y, 20);
    EXPECT_EQ(o.clicks[0].frame, 5);
}

TEST(ClientOptions, ReadsThePlayersAndTestersOptions) {
    // Level 25 is the highest accepted; 26 is among the refusals below.
    const ParsedCommandLine p =
        parse({"--verbose", "--debug-keys", "--level", "25", "--input", "touch", "--layout-report",
               "r.json", "--width", "2340", "--height", "1080"});
    ASSERT_TRUE(p.options);
    const ClientOptions& o = *p.options;
    EXPECT_TRUE(o.verbose && o.debugKeys);
    EXPECT_EQ(o.level, 25);
    EXPECT_EQ(o.input, InputMode::Touch);
    EXPECT_EQ(*o.layoutReport, "r.json");
    // Clicks and taps share one list, told apart by the touch flag. The mouse's clicks come first
    // even when the tap was given first, so here index 0 is (5, 6) and index 1 is (3, 4).
    const ParsedCommandLine taps = parse({"--tap", "3,4@2", "--click", "5,6@7"});
    ASSERT_TRUE(taps.options);
    ASSERT_EQ(taps.options->clicks.size(), 2u);
    EXPECT_FALSE(taps.options->clicks[0].touch) << "the mouse's click";
    EXPECT_TRUE(taps.options->clicks[1].touch && taps.options->clicks[1].x == 3);
    const ParsedCommandLine plain = parse({});
    EXPECT_FALSE(plain.options->verbose || plain.options->debugKeys);
    EXPECT_FALSE(plain.options->level || plain.options->input || plain.options->layoutReport);
}

TEST(ClientOptions, HelpAndVersionStopWithSuccess) {
    for (const char* flag : {"--help", "--version"}) {
        const ParsedCommandLine p = parse({flag});
        EXPECT_FALSE(p.options) << flag;
        EXPECT_EQ(p.exitStatus, 0) << flag;
    }
}

TEST(ClientOptions, RefusesCommandLinesThatCannotWork) {
    // The cases are of two kinds: a single value that is malformed or out of range, and options
    // that are valid alone but clash together. A screenshot needs a moment, such as a frame count,
    // and is still refused with --headless when it has one.
    const std::vector<std::vector<const char*>> cases = {
        {"--width", "0"},
        {"--seconds", "nan"},
        {"--frames", "-1"},
        {"--screenshot", "a.png"},  // says no moment to take it
        {"--click", "10,20"},
        {"--click", "10,20@0"},
        {"--click", "x,20@3"},
        {"--headless", "--script", "a.play"},
        {"--headless", "--frames", "3", "--screenshot", "a.png"},
        {"--script", "a.play", "--click", "1,1@1"},
        {"--record", "a.demo", "--play-demo", "b.demo"},
        {"--record", "a.demo", "--store", "s.db"},  // a demo starts from a fresh store
        {"--headless", "--play-demo", "b.demo"},
        {"--no-such-option"},
        {"--level", "0"},
        {"--level", "26"},
        {"--level", "3", "--script", "a.play"},  // a script starts its own way
        {"--level", "3", "--record", "a.demo"},
        {"--input", "mouse"},
        {"--tap", "5,5"},
        {"--script", "a.play", "--tap", "1,1@1"},
        {"--layout-report", "r.json", "--headless"},
        {"--layout-report", "r.json", "--script", "a.play"},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine p = parse(c);
        EXPECT_FALSE(p.options) << c.front();
        // The status must not be 0, or a refusal would look like --help to the calling shell.
        EXPECT_NE(p.exitStatus, 0) << c.front();
    }
}

}  // namespace
}  // namespace sl::client
