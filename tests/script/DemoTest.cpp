/*
 * Runs the script command in-process to record a played session as a demo file, replay it and
 * compare the end state, and checks that altered demos are refused. The command tests share a
 * fixture that gives each test its own temporary folder and turns a command line into an exit
 * status and its error text. They expect status 0 for a faithful replay, 1 for one that ends in a
 * different state and 2 for input refused up front. A last test needs no command: it takes a demo
 * through its text form and back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/strikeline-script/ScriptMain.hpp"
#include "runtime/demo/Demo.hpp"
#include "session/script/ScriptRunner.hpp"

namespace {

// A session through the menu by input and host call-backs only: the chest is opened by a
// press, which writes coins and the opening time to the store.
constexpr std::string_view kSession = R"(launch
wait 3
expect scene MainMenu
press @Canvas/MainmenuPanel/DailyBonusButton
release
frames 2
host send OnVideoAnswer none
look 12.5 -3
key 27
wait 1
)";

class DemoCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's in place, so the pattern has to be a
        // writable string, and dir_ can be set only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "sl-demo-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before the path is handed back. Binary mode keeps the bytes as given, which the
    // demo's checksum depends on.
    std::string write(const std::string& name, std::string_view text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return path(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Returns the exit status and what the command wrote to stderr; its stdout is captured and
    // dropped.
    std::pair<int, std::string> run(std::vector<std::string> args,
                                    const std::string& content = STRIKELINE_CONTENT_DIR) const {
        // The fixed arguments go in before any pointer is taken, since the insertion may move the
        // strings that argv points into.
        args.insert(args.begin(), {"strikeline-script", "--quiet", "--content", content});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int status = sl::script::scriptMain(static_cast<int>(argv.size()), argv.data());
        (void)::testing::internal::GetCapturedStdout();
        return {status, ::testing::internal::GetCapturedStderr()};
    }

    std::filesystem::path dir_;
};

TEST_F(DemoCommand, ARecordedSessionReplaysToTheSameEnd) {
    const std::string script = write("s.play", kSession);
    auto [recorded, recordErr] = run({"--record", path("s.demo"), script});
    ASSERT_EQ(recorded, 0) << recordErr;
    // The session's steps turn up in the demo under its own event names: press becomes
    // pointer-down, host send becomes host and key 27 becomes key-tap 27.
    const std::string text = read("s.demo");
    EXPECT_NE(text.find(" launch\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" pointer-down 0 "), std::string::npos) << text;
    EXPECT_NE(text.find(" host "), std::string::npos) << text;
    EXPECT_NE(text.find(" key-tap 27\n"), std::string::npos) << text;
    // The three seconds before the press pass without input: idle marks bound the stretch.
    EXPECT_NE(text.find(" idle\n"), std::string::npos) << text;

    auto [replayed, replayErr] = run({"--demo", path("s.demo")});
    EXPECT_EQ(replayed, 0) << replayErr;

    // A changed end digest stands for a replay that went elsewhere: it fails, not passes.
    auto demo = sl::Demo::parse(text);
    ASSERT_TRUE(demo.ok()) << demo.error();
    // toText writes the demo afresh, so the changed digest gets past the checksum and shows only
    // once the replay has reached its end: status 1, not the 2 of a refusal.
    demo.value().endDigest = "0000000000000000";
    write("other-end.demo", demo.value().toText());
    auto [diverged, divergedErr] = run({"--demo", path("other-end.demo")});
    EXPECT_EQ(diverged, 1);
    EXPECT_NE(divergedErr.find("different state"), std::string::npos) << divergedErr;
}

TEST_F(DemoCommand, ABrokenDemoOrOneOfOtherContentIsRefusedBeforeAnythingRuns) {
    const std::string script = write("s.play", kSession);
    ASSERT_EQ(run({"--record", path("s.demo"), script}).first, 0);
    const std::string text = read("s.demo");

    std::string damaged = text;
    // The offset 8 skips "key-tap " and lands on the 2, making key 27 into 87. The line still
    // reads as a valid event, so the checksum is what has to catch it.
    damaged[damaged.find("key-tap 27") + 8] = '8';
    auto version = sl::Demo::parse(text);
    ASSERT_TRUE(version.ok());
    // Unlike the damaged text, this one is written out again by toText, so the refusal comes from
    // the content version and not from the checksum.
    version.value().contentVersion = "0123456789abcdef";
    const struct {
        std::string name;
        std::string text;
        std::string reason;
    } cases[] = {
        {"cut.demo", text.substr(0, text.size() / 2), "cut short"},
        {"empty.demo", "", "cut short"},
        {"damaged.demo", damaged, "checksum does not match"},
        {"version.demo", version.value().toText(), "content version 0123456789abcdef"},
    };
    for (const auto& c : cases) {
        auto [status, err] = run({"--demo", write(c.name, c.text)});
        EXPECT_EQ(status, 2) << c.name;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << ": " << err;
        // The run's summary must not appear, which would mean that the session had been played.
        EXPECT_EQ(err.find("passed, 0 failed"), std::string::npos) << c.name;
    }
    auto [missing, missingErr] = run({"--demo", path("missing.demo")});
    EXPECT_EQ(missing, 2);
    EXPECT_NE(missingErr.find("cannot read the demo"), std::string::npos) << missingErr;
}

// Demos are outside input: each crafted one is refused, re-signed or not, before it runs a frame.
TEST_F(DemoCommand, CraftedDemosAreRefusedBeforeAnythingRuns) {
    const std::string script = write("s.play", kSession);
    ASSERT_EQ(run({"--record", path("s.demo"), script}).first, 0);
    auto parsed = sl::Demo::parse(read("s.demo"));
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const sl::Demo recorded = parsed.value();
    EXPECT_EQ(recorded.build, sl::demoBuildKind()) << "a demo names the build that made it";
    // Picks a kind that differs from the running build's own, so the case holds on either
    // platform.
    const std::string otherBuild = sl::demoBuildKind() == "wasm32" ? "x86_64" : "wasm32";
    const std::uint64_t lastEvent = recorded.events.back().frame;
    // Applies one change to a copy of the good recording and writes it out again. The checksum
    // then fits the changed content, so each case reaches the check it is meant for.
    const auto crafted = [&](auto change) {
        sl::Demo d = recorded;
        change(d);
        return d.toText();
    };

    std::filesystem::create_directory(dir_ / "folder.demo");
    const struct {
        std::string name;
        std::string text;  // none: the file is already there
        std::string reason;
    } cases[] = {
        {"huge-frames.demo", crafted([](sl::Demo& d) { d.frames = UINT64_MAX; }), "frame count"},
        {"frames-past-margin.demo",
         crafted([&](sl::Demo& d) { d.frames = lastEvent + sl::kDemoQuietFrames + 1; }),
         "after its last event"},
        {"far-event.demo", crafted([](sl::Demo& d) {
             // The count of frames ends just one past this event, so the limit on quiet frames
             // after the last event is kept; what gives the demo away is the huge gap before the
             // event.
             sl::DemoEvent far = d.events.back();
             far.frame = UINT64_MAX - 2;
             d.events.push_back(far);
             d.frames = UINT64_MAX - 1;
         }),
         "before this event"},
        {"oversize.demo", std::string(sl::kDemoMaxBytes + 1, 'x'), "more than a demo may hold"},
        {"folder.demo", "", "is a folder, not a demo"},
        {"string-coins.demo", crafted([](sl::Demo& d) {
             d.startStore = {{"score", std::string("lots")}};
         }),
         "'score' as a string, but the game keeps it as an int"},
        {"float-unlock.demo", crafted([](sl::Demo& d) {
             d.startStore = {{"levelUnlock", 3e38f}};
         }),
         "'levelUnlock' as a float, but the game keeps it as an int"},
        {"int-layout.demo", crafted([](sl::Demo& d) {
             d.startStore = {{"FireX", std::int32_t{2147483647}}};
         }),
         "'FireX' as an int, but the game keeps it as a float"},
        {"other-build.demo", crafted([&](sl::Demo& d) { d.build = otherBuild; }),
         "recorded by a " + otherBuild + " build"},
    };
    for (const auto& c : cases) {
        // An empty text marks the folder case, where the path was created above and there is
        // nothing to write.
        if (!c.text.empty()) write(c.name, c.text);
        auto [status, err] = run({"--demo", path(c.name)});
        EXPECT_EQ(status, 2) << c.name << ": " << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(err.find("replayed"), std::string::npos) << c.name;
    }
}

TEST_F(DemoCommand, AScriptThatActsOnTheGameDirectlyCannotBeRecorded) {
    const std::string script = write("direct.play", "launch\nstore set score int 5\nframes 1\n");
    auto [status, err] = run({"--record", path("d.demo"), script});
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("direct.play:2: --record"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(path("d.demo")));
}

TEST(Demo, TextRoundTripsEveryKindOfEvent) {
    sl::Demo demo;
    demo.contentVersion = "abc";
    demo.seed = 7;
    demo.fps = 30;
    demo.frames = 20;
    demo.endDigest = "ffff";
    using K = sl::DemoEvent::Kind;
    // Keep this list in the order of the enum's values, from zero: the end of the test finds the
    // Host event by using its kind as an index.
    for (K k : {K::Launch, K::KeyPress, K::KeyRelease, K::KeyTap, K::PointerDown, K::PointerMove,
                K::PointerUp, K::PointerCancel, K::Look, K::Host, K::Idle}) {
        sl::DemoEvent e;
        e.frame = static_cast<std::uint64_t>(k);
        e.kind = k;
        if (k != K::Look && k != K::Launch && k != K::Host && k != K::Idle) e.code = 3;
        // Neither number is a round one in binary and the second is tiny, so the exact comparison
        // below passes only if the text carries enough digits to restore the same float.
        if (k == K::PointerDown || k == K::PointerMove || k == K::Look) e.at = {0.1f, -2.5e-7f};
        // The space, the colon and the line break could each be taken for a separator in a text of
        // one event per line, so they have to be escaped and restored.
        if (k == K::Host) e.message = {"Bridge", "On Reward", "a: b\nc"};
        demo.events.push_back(e);
    }
    // One value of each stored type, with a negative int, a key that holds a space and a string
    // that holds a line break.
    demo.startStore = {{"levelUnlock", std::int32_t{-7}},
                       {"volume", 0.1f},
                       {"my key", std::string("two words\nand a line")}};
    auto back = sl::Demo::parse(demo.toText());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().events, demo.events);
    EXPECT_EQ(back.value().startStore, demo.startStore);
    EXPECT_EQ(back.value().seed, 7u);
    EXPECT_EQ(back.value().fps, 30);
    EXPECT_EQ(back.value().frames, 20u);
    EXPECT_EQ(back.value().endDigest, "ffff");

    // A session too long for a demo is not written as one that cannot be read back.
    demo.events[static_cast<std::size_t>(K::Host)].message.argument.assign(sl::kDemoMaxBytes, 'a');
    const auto file = std::filesystem::temp_directory_path() / "sl-demo-too-long.demo";
    // A file left by an earlier run would make the check for existence below fail, so it goes
    // first. The Host argument alone fills the size limit, and the rest of the demo takes the text
    // over it.
    std::filesystem::remove(file);
    auto written = demo.write(file);
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.error().find("too long for a demo"), std::string::npos) << written.error();
    EXPECT_FALSE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}

}  // namespace
