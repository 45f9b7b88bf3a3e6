// The desktop client drawn for real (under Xvfb with Mesa's software renderer): each test
// runs the game's program, lets it write a screenshot, and checks the screenshot's pixels.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/platform/Log.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // the exit status, or -1 when it did not exit by itself
    std::string err;  // what it wrote to stderr
    std::string log;  // the game's log file
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The environment of a run: the caller's, with the state and pictures folders in `dir`.
std::vector<std::string> environmentFor(const fs::path& dir, bool withDisplay) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!withDisplay &&
            (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")))
            continue;
        if (entry.starts_with("XDG_STATE_HOME=") || entry.starts_with("XDG_PICTURES_DIR="))
            continue;
        env.push_back(entry);
    }
    env.push_back("XDG_STATE_HOME=" + (dir / "state").string());
    env.push_back("XDG_PICTURES_DIR=" + (dir / "pictures").string());
    // In the sanitizer build the windowed program runs without the leak check: LeakSanitizer's
    // own thread stopper dies now and then (signal 11 inside its runtime, beside the software
    // rasterizer's threads) at the program's exit, whatever the run did. The client's code is
    // leak-checked in process by its unit tests.
    if (const char* options = std::getenv("ASAN_OPTIONS")) {
        std::erase_if(env, [](const std::string& e) { return e.starts_with("ASAN_OPTIONS="); });
        env.push_back(std::string("ASAN_OPTIONS=") + options + ":detect_leaks=0");
    }
    return env;
}

fs::path logFileIn(const fs::path& dir) {
    return dir / "state" / "strikeline" / "strikeline.log";
}

// Runs the client with `args`, stdout and stderr to files, killed after `seconds`.
Outcome runClient(const std::vector<std::string>& args, const fs::path& dir, int seconds = 120,
                  bool withDisplay = true) {
    std::vector<std::string> argv = {STRIKELINE_CLIENT};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env = environmentFor(dir, withDisplay);
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    const std::string errFile = (dir / "stderr.txt").string();
    const std::string outFile = (dir / "stdout.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    Outcome run;
    const int error = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.err = readFile(errFile);
    run.log = readFile(logFileIn(dir));
    return run;
}

// A run of the client in real time, driven from outside by real X input (xdotool), until
// stop() ends it the way a window manager's close does (SIGTERM).
class LiveClient {
public:
    LiveClient(const std::vector<std::string>& args, const fs::path& dir) : dir_(dir) {
        std::vector<std::string> argv = {STRIKELINE_CLIENT};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        std::vector<std::string> env = environmentFor(dir, true);
        std::vector<char*> cenv;
        for (std::string& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string errFile = (dir / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~LiveClient() { (void)stop(); }
    LiveClient(const LiveClient&) = delete;
    LiveClient& operator=(const LiveClient&) = delete;

    bool started() const { return pid_ != 0; }
    std::string log() const { return readFile(logFileIn(dir_)); }
    // Waits until the log holds `line` for the `n`th time (a line of its own).
    bool waitForLine(const std::string& line, int n = 1, int seconds = 60) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (countLines(line) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int countLines(const std::string& line) const {
        std::istringstream in(log());
        int n = 0;
        for (std::string l; std::getline(in, l);) n += l == line;
        return n;
    }
    // F12, and the picture's file once the log names it.
    fs::path screenshot() {
        const int before = screenshots();
        xdo({"key", "F12"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (screenshots() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::istringstream in(log());
        fs::path last;
        for (std::string l; std::getline(in, l);)
            if (l.starts_with("Screenshot: ")) last = l.substr(12);
        return last;
    }
    // Until the window has the pointer and the keyboard, an event may go nowhere (a loaded
    // machine is slow to map the window): F12 is pressed with the pointer over the window until
    // a screenshot is written. The pointer stays where it was, so nothing turns the view.
    bool takeInput() {
        for (int i = 0; i < 8; ++i) {
            const int before = screenshots();
            if (!xdo({"key", "F12"})) return false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < deadline) {
                if (screenshots() > before) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return false;
    }
    // A click of the left button at window pixel (x, y).
    static bool clickAt(int x, int y) {
        return xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }
    // The line number of the first log line equal to `line`, or -1.
    int lineIndex(const std::string& line) const {
        std::istringstream in(log());
        int n = 0;
        for (std::string l; std::getline(in, l); ++n)
            if (l == line) return n;
        return -1;
    }
    // Runs xdotool with `args` and waits for it.
    static bool xdo(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int error = posix_spawnp(&pid, "xdotool", &quiet, nullptr, cargv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (error != 0) return false;
        int status = 0;
        waitpid(pid, &status, 0);
        // Events take a moment to reach the game's next frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    int stop() {
        if (pid_ == 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int screenshots() const {
        std::istringstream in(log());
        int n = 0;
        for (std::string l; std::getline(in, l);) n += l.starts_with("Screenshot: ");
        return n;
    }

    fs::path dir_;
    pid_t pid_ = 0;
};

bool haveXdotool() {
    return LiveClient::xdo({"version"});
}

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const fs::path& file) {
        int n = 0;
        data_ = stbi_load(file.c_str(), &width_, &height_, &n, 3);
    }
    ~Picture() { stbi_image_free(data_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return data_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const {
        const unsigned char* p = data_ + (static_cast<std::size_t>(y) * width_ + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // Pixels in the window rectangle [x0, x1) x [y0, y1) within `tolerance` of `c`.
    int count(int x0, int y0, int x1, int y1, Rgb c, int tolerance = 24) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb p = at(x, y);
                if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                    std::abs(p.b - c.b) <= tolerance)
                    ++n;
            }
        return n;
    }
    // The share of the rectangle in colour `c`.
    double share(int x0, int y0, int x1, int y1, Rgb c, int tolerance = 24) const {
        return static_cast<double>(count(x0, y0, x1, y1, c, tolerance)) /
               static_cast<double>((x1 - x0) * (y1 - y0));
    }

private:
    int width_ = 0, height_ = 0;
    unsigned char* data_ = nullptr;
};

// Where a soldier stands in the picture, as a player sees one: the middle of the upright
// olive-green patch (a soldier's uniform, lit or in shade; a lying crate of that green is wider
// than tall) nearest the screen's centre, in the world's part of the window below the level's
// buttons; none when no soldier is in view. Patches are joined on a grid of 4-pixel cells.
std::optional<std::pair<double, double>> soldierInView(const Picture& p) {
    constexpr int kCell = 4, kTop = 340, kBottom = 640;
    const int columns = p.width() / kCell, rows = (kBottom - kTop) / kCell;
    std::vector<char> olive(static_cast<std::size_t>(columns * rows), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int i = 0; i < kCell * kCell && !olive[r * columns + c]; ++i) {
                const Rgb px = p.at(c * kCell + i % kCell, kTop + r * kCell + i / kCell);
                olive[r * columns + c] = px.g >= px.r && px.g >= px.b + 12 && px.g <= 130;
            }
    std::optional<std::pair<double, double>> best;
    double bestAway = 0;
    std::vector<int> stack;
    for (int start = 0; start < columns * rows; ++start) {
        if (olive[start] != 1) continue;
        int left = columns, right = -1, top = rows, bottom = -1;
        double sx = 0, sy = 0;
        int n = 0;
        stack.assign(1, start);
        olive[start] = 2;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int r = at / columns, c = at % columns;
            left = std::min(left, c), right = std::max(right, c);
            top = std::min(top, r), bottom = std::max(bottom, r);
            sx += c, sy += r, ++n;
            for (const auto& [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int rr = r + dr, cc = c + dc;
                if (rr < 0 || rr >= rows || cc < 0 || cc >= columns) continue;
                if (olive[rr * columns + cc] != 1) continue;
                olive[rr * columns + cc] = 2;
                stack.push_back(rr * columns + cc);
            }
        }
        // Upright: taller than wide, and more than a speck.
        if ((bottom - top + 1) * 5 < (right - left + 1) * 6 || bottom - top < 2) continue;
        const double x = (sx / n + 0.5) * kCell, y = kTop + (sy / n + 0.5) * kCell;
        const double away = (x - 640) * (x - 640) + (y - 360) * (y - 360);
        if (!best || away < bestAway) best = std::pair{x, y}, bestAway = away;
    }
    return best;
}

// Colours of the content, as drawn (scene colour x 255).
constexpr Rgb kButtonBlue{46, 107, 199};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGold{242, 191, 51};
constexpr Rgb kShopBackground{20, 23, 31};
constexpr Rgb kVideoBackground{10, 13, 20};
constexpr Rgb kBar{0, 0, 0};

class ClientScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display: run under xvfb-run";
        char pattern[] = "/tmp/strikeline-screen-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(dir / "pictures");  // where F12 writes
    }
    // SL_KEEP_SCREEN_DIR=1 keeps a run's folder (its log and screenshots) to look at.
    void TearDown() override {
        if (std::getenv("SL_KEEP_SCREEN_DIR")) {
            std::cout << "kept " << dir.string() << '\n';
            return;
        }
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // The game from a fresh store, `frames` frames of 1/60 s, then a screenshot.
    Outcome play(std::vector<std::string> args, int frames) {
        args.insert(args.end(), {"--mute", "--store", (dir / "settings.db").string(), "--content",
                                 STRIKELINE_CONTENT_DIR, "--frames", std::to_string(frames),
                                 "--screenshot", shot().string()});
        return runClient(args, dir);
    }
    fs::path shot() const { return dir / "shot.png"; }
    fs::path dir;
};

TEST_F(ClientScreen, TheSplashTurnsTheBusySpinner) {
    const Outcome run = play({}, 40);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    EXPECT_GT(p.count(590, 490, 690, 590, kGold, 60), 80) << "the spinner's dots";
    EXPECT_GT(p.count(420, 280, 860, 360, kGold, 40), 2000) << "the splash's title";
}

TEST_F(ClientScreen, TheMainMenuIsDrawnAsItsSceneLaysItOut) {
    const Outcome run = play({}, 200);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width(), 1280);
    ASSERT_EQ(p.height(), 720);
    // The shop button: (110, 60) in canvas pixels, 160 x 64, blue with its white label.
    EXPECT_GT(p.share(34, 632, 60, 688, kButtonBlue), 0.9);
    EXPECT_GT(p.count(70, 645, 150, 675, kWhite, 60), 40) << "the label Shop";
    EXPECT_GT(p.count(500, 60, 780, 120, kGold, 40), 400) << "the gold title";
    // The 3D figure between the columns: the first character, in green, over the sky.
    EXPECT_GT(p.count(330, 300, 480, 580, {70, 120, 70}, 60), 2000);
}

TEST_F(ClientScreen, AClickAtTheDrawnShopButtonOpensTheShopInAnyWindowSize) {
    // At 1000 x 720 the screen is 1000 x 562.5 with bars of 78.75 above and below: the shop
    // button's centre (110, 60) lies at window (86, 594).
    const Outcome run = play({"--width", "1000", "--height", "720", "--click", "86,594@150"}, 200);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width(), 1000);
    EXPECT_GT(p.share(0, 0, 1000, 70, kBar, 4), 0.99) << "the bar above the screen";
    EXPECT_GT(p.share(250, 600, 700, 630, kShopBackground, 10), 0.9) << "the shop's background";
    // Its "Buy - 1000" button: green (0.16, 0.6, 0.3) with a white label.
    EXPECT_GT(p.count(470, 510, 660, 555, {41, 153, 77}, 30), 3000);
    EXPECT_GT(p.count(500, 520, 630, 545, kWhite, 60), 100);
}

TEST_F(ClientScreen, FullScreenIsLaidOutOnTheWholeScreenItGot) {
    // Asked for 800 x 600 on the 1280 x 720 screen, with no window manager to grant the
    // whole screen: the game takes it all the same and lays out for it, uncropped.
    const Outcome run = play({"--width", "800", "--height", "600", "--fullscreen"}, 200);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width(), 1280);
    ASSERT_EQ(p.height(), 720);
    EXPECT_GT(p.share(34, 632, 60, 688, kButtonBlue), 0.9) << "the shop button, bottom left";
    EXPECT_GT(p.count(500, 60, 780, 120, kGold, 40), 400) << "the gold title, top centre";
}

TEST_F(ClientScreen, TheRewardedVideoCountsDownOverTheWholeWindowAndPaysAtTheEnd) {
    // The free gift button at (100, 420) asks the bridge for a video.
    Outcome run = play({"--click", "100,300@150"}, 200);
    ASSERT_EQ(run.status, 0) << run.err;
    {
        const Picture p(shot());
        ASSERT_TRUE(p.ok());
        EXPECT_GT(p.share(0, 0, 1280, 20, kVideoBackground, 8), 0.95);
        EXPECT_GT(p.share(0, 640, 1280, 720, kVideoBackground, 8), 0.8);
        EXPECT_GT(p.count(540, 200, 740, 420, kGold, 40), 2000) << "the big 5";
        EXPECT_EQ(run.log.find("----视频奖励回调"), std::string::npos) << "not paid before the end";
    }
    run = play({"--click", "100,300@150"}, 150 + 5 * 60 + 20);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.log.find("----视频奖励回调RandomRewardCallBack----"), std::string::npos)
        << run.log;
}

TEST_F(ClientScreen, WithFailingVideosNoCountdownShows) {
    const Outcome run = play({"--video-fails", "--click", "100,300@150"}, 200);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    EXPECT_LT(p.share(0, 0, 1280, 80, kVideoBackground, 8), 0.5);
    EXPECT_NE(run.log.find("Host: no rewarded video available"), std::string::npos) << run.log;
}

TEST_F(ClientScreen, TheDailyChestShowsItsChineseTexts) {
    struct Case {
        const char* name;
        const char* setup;  // session-script lines run on the open daily-bonus page
        int ink;            // white pixels at least: the text with its Chinese glyphs drawn
    };
    const Case cases[] = {
        {"ready (准备就绪!)", "", 600},
        {"waiting (0时 00分 05秒)",
         "set DailyReward.MsToWait float 5000\ncall DailyReward.ChestClick\n"
         "call MainMenuUI.DailyBonusPan\nframes 2\n"
         "expect DailyReward.ChestTimer.text \"0时 00分 05秒\"\n",
         750},
    };
    for (const Case& c : cases) {
        const fs::path script = dir / "chest.play";
        std::ofstream(script) << "clock hold\nlaunch\nwait 2.5\ncall MainMenuUI.DailyBonusPan\n"
                                 "frames 2\n"
                              << c.setup;
        const Outcome run = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--script",
                                       script.string(), "--screenshot", shot().string()},
                                      dir);
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
        EXPECT_EQ(run.err.find("has no Chinese characters"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no typeface found"), std::string::npos) << run.err;
        const Picture p(shot());
        ASSERT_TRUE(p.ok()) << c.name;
        // ChestTimer: (640, 225), 520 x 50 in canvas pixels. Chinese glyphs are dense: about
        // 850 and 940 pixels of ink here, where the "?" drawn for a missing glyph leaves about
        // 230 for "????!" and 450 for "0? 00? 05?".
        EXPECT_GT(p.count(380, 470, 900, 520, kWhite, 80), c.ink) << c.name;
    }
}

TEST_F(ClientScreen, AScriptInTheWindowEndsWithItsOutcome) {
    const fs::path script = dir / "fails.play";
    std::ofstream(script) << "launch\nwait 2.5\nexpect store score int 12345\n";
    const Outcome run = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--script",
                                   script.string(), "--screenshot", shot().string()},
                                  dir);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("fails.play:3:"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(shot())) << "the picture shows where the script stopped";
}

TEST_F(ClientScreen, ARecordedSessionReplaysInTheWindowAndABrokenDemoIsRefused) {
    const fs::path demo = dir / "session.demo";
    const Outcome recorded = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--record",
                                        demo.string(), "--frames", "200"},
                                       dir);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const Outcome replayed = runClient(
        {"--mute", "--content", STRIKELINE_CONTENT_DIR, "--play-demo", demo.string()}, dir);
    EXPECT_EQ(replayed.status, 0) << replayed.err;

    std::ifstream in(demo, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const fs::path cut = dir / "cut.demo";
    std::ofstream(cut, std::ios::binary) << text.str().substr(0, text.str().size() - 30);
    const Outcome refused = runClient(
        {"--mute", "--content", STRIKELINE_CONTENT_DIR, "--play-demo", cut.string()}, dir);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("cut short"), std::string::npos) << refused.err;
}

TEST_F(ClientScreen, ALevelShowsTheTouchRigWithItsPressState) {
    // The kit's yard with its rig: a finger holds Fire (1150, 170), another pushes the stick
    // (Movement at 190, 190) up and to the right.
    const fs::path script = dir / "rig.play";
    std::ofstream(script) << "load KitYard\nframes 5\npress @Fire 1\npress @Movement 0\n"
                             "move 250 230 0\nframes 3\n";
    const Outcome run = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--script",
                                   script.string(), "--screenshot", shot().string()},
                                  dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    // The held button's bright frame (its top edge, left of the round icon), and none around a
    // button that is not held (Zoom, 100 wide at 1070, 310).
    EXPECT_GT(p.count(1075, 473, 1095, 481, kWhite, 20), 40) << "Fire, held";
    EXPECT_LT(p.count(1020, 357, 1040, 366, kWhite, 20), 10) << "Zoom, not held";
    // The stick's knob where the axes point (+0.75, +0.5 of its reach), not at the far side.
    const Rgb knob{225, 228, 222};
    EXPECT_GT(p.count(225, 465, 275, 515, knob, 30), 1500) << "the knob";
    EXPECT_LT(p.count(105, 545, 155, 595, knob, 30), 300) << "the opposite side";
}

TEST_F(ClientScreen, TheSettingsPanelOffersTheKeyBindingPage) {
    // Settings at (814, 60); the client's key-binding button below the panel's other buttons.
    const Outcome run = play({"--click", "814,660@150", "--click", "640,450@170"}, 200);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    // The controls page in the canvas interface's colours: its title bar dark navy, its page
    // the panels' navy (0.13, 0.16, 0.22), opaque, so the settings panel does not show through.
    EXPECT_GT(p.count(300, 138, 1060, 155, {23, 28, 38}, 8), 8000);
    EXPECT_GT(p.share(200, 160, 850, 205, {33, 41, 56}, 8), 0.8);
}

TEST_F(ClientScreen, TheSettingsPagesFrameRateSwitchShowsTheCounter) {
    // Settings at (814, 60); the frame-rate row's switch at (1000, 410) of the canvas. The
    // counter is drawn in the lower right corner, in light green.
    constexpr Rgb kCounter{160, 240, 160};
    const Outcome off = play({"--click", "814,660@150"}, 200);
    ASSERT_EQ(off.status, 0) << off.err;
    {
        const Picture p(shot());
        ASSERT_TRUE(p.ok());
        EXPECT_LT(p.count(1120, 680, 1280, 720, kCounter, 30), 5) << "no counter yet";
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(dir / (std::string("settings.db") + suffix));
    const Outcome on = play({"--click", "814,660@150", "--click", "1000,310@170"}, 200);
    ASSERT_EQ(on.status, 0) << on.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    EXPECT_GT(p.count(1120, 680, 1280, 720, kCounter, 30), 40) << "the counter";
    // The switch reads "On": white text on the row's blue button.
    EXPECT_GT(p.count(900, 290, 1100, 330, kWhite, 60), 50);
}

TEST_F(ClientScreen, TheLayoutEditorMovesAHandleWhereItIsDragged) {
    // Settings, then Customize Controls; the Fire handle (1150, 170) dragged to (800, 300).
    const fs::path script = dir / "editor.play";
    std::ofstream(script) << "launch\nwait 2.5\nclick Canvas/MainmenuPanel/SettingsButton\n"
                             "frames 1\nclick Canvas/settingPanel/CustomizeButton\nframes 2\n"
                             "press @Canvas/customizationPanel/LayoutEditor/Handles/Fire\n"
                             "move 800 300\nframes 1\nrelease\nframes 2\n"
                             "expect @Canvas/customizationPanel/LayoutEditor/Handles/Fire.position "
                             "(800,300,0)\n";
    const Outcome run = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--script",
                                   script.string(), "--screenshot", shot().string()},
                                  dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    // A handle looks like its control, the Fire round's golden case, with the control's name
    // below it in the editor's pale yellow.
    const Rgb round{211, 167, 59};
    const Rgb name{255, 242, 153};
    EXPECT_GT(p.count(760, 380, 840, 470, round, 30), 800) << "Fire where it was dropped";
    EXPECT_GT(p.count(770, 495, 830, 523, name, 60), 40) << "its name below it";
    EXPECT_LT(p.count(1100, 500, 1200, 600, round, 30), 50) << "nothing left where it was";
    EXPECT_GT(p.count(1040, 462, 1100, 488, name, 60), 40) << "Aim stays, named";
}

TEST_F(ClientScreen, TheFirstLevelShowsItsHudOverTheWorld) {
    const fs::path script = dir / "level1.play";
    std::ofstream(script) << "store set level int 1\nstore set levelUnlock int 1\nload GamePlay\n"
                             "frames 60\n";
    const Outcome run = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--script",
                                   script.string(), "--screenshot", shot().string()},
                                  dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    // The movement stick's knob at rest (190, 190), and the mission's title in white above.
    const Rgb knob{180, 182, 181};
    EXPECT_GT(p.count(165, 505, 215, 555, knob, 30), 1500) << "the knob";
    EXPECT_GT(p.count(440, 105, 840, 135, kWhite, 30), 300) << "the mission title";
}

// The pixels of the window's middle (clear of the HUD's buttons and stick) where two pictures
// of the same view differ.
struct Mask {
    static constexpr int kX0 = 320, kY0 = 120, kX1 = 980, kY1 = 620;
    std::vector<bool> on = std::vector<bool>((kX1 - kX0) * (kY1 - kY0), false);
    int count = 0;
    int minX = kX1, minY = kY1, maxX = kX0 - 1, maxY = kY0 - 1;
    bool at(int x, int y) const { return on[(y - kY0) * (kX1 - kX0) + (x - kX0)]; }
    void set(int x, int y) {
        on[(y - kY0) * (kX1 - kX0) + (x - kX0)] = true;
        ++count;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Separate stretches of set pixels along row `y`.
    int runs(int y) const {
        int n = 0;
        bool inside = false;
        for (int x = kX0; x < kX1; ++x) {
            if (at(x, y) && !inside) ++n;
            inside = at(x, y);
        }
        return n;
    }
};

template <class Keep>
Mask differences(const Picture& a, const Picture& b, Keep keep) {
    Mask m;
    for (int y = Mask::kY0; y < Mask::kY1; ++y)
        for (int x = Mask::kX0; x < Mask::kX1; ++x) {
            const Rgb p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40 && keep(q))
                m.set(x, y);
        }
    return m;
}

// A picture a person would call empty: one colour nearly everywhere, or hardly any colours.
void expectNotBlank(const Picture& p, const char* what) {
    std::vector<int> buckets(4096, 0);
    for (int y = 0; y < p.height(); y += 2)
        for (int x = 0; x < p.width(); x += 2) {
            const Rgb c = p.at(x, y);
            ++buckets[(c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)];
        }
    const int total = (p.width() / 2) * (p.height() / 2);
    const int most = *std::max_element(buckets.begin(), buckets.end());
    const auto used = std::count_if(buckets.begin(), buckets.end(), [](int n) { return n > 20; });
    EXPECT_LT(most, total / 2) << what << ": one colour covers half the picture";
    EXPECT_GT(used, 60) << what << ": hardly any colours";
}

TEST_F(ClientScreen, TheYardsSoldierIsAFigureWithLimbsAndAHitLeavesASmallMark) {
    // The player 4 m from a soldier who faces him (and fights him, unharmed): the picture
    // without the soldier, with him, and with him just after one pistol shot to his head.
    const std::string setup =
        "seed 7\nload KitYard\nframes 1\nset @Player:Player.hitPoints 100000\n"
        "set @Enemies/Zombie.active false\nset @Enemies/Brute.active false\n"
        "set @Enemies/Soldier.position (0,0,0)\nset @Enemies/Soldier.rotation (0,180,0)\n"
        // The world alone: the HUD answers the fight (hurt edge, crosshair, health) and would
        // count as figure.
        "set @Canvas.active false\n";
    auto take = [&](const std::string& name, const std::string& steps) {
        const fs::path script = dir / (name + ".play");
        std::ofstream(script) << setup << steps;
        const fs::path picture = dir / (name + ".png");
        const Outcome run = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--script",
                                       script.string(), "--screenshot", picture.string()},
                                      dir);
        EXPECT_EQ(run.status, 0) << name << "\n" << run.err;
        return picture;
    };
    const Picture empty(take("empty", "set @Enemies.active false\nframes 30\n"));
    const Picture soldier(take("soldier", "set @Enemies.active true\nframes 30\n"));
    const Picture shot(take("shot",
                            "set @Enemies.active true\nframes 30\nkey 323\nwait 0.4\n"
                            "expect @Enemies/Soldier:Enemy.health float 20\n"));
    ASSERT_TRUE(empty.ok() && soldier.ok() && shot.ok());
    expectNotBlank(soldier, "the yard");

    const Mask figure = differences(empty, soldier, [](Rgb) { return true; });
    ASSERT_GT(figure.count, 2000) << "the soldier is drawn";
    const int height = figure.maxY - figure.minY + 1, width = figure.maxX - figure.minX + 1;
    // A box under a ball fills nearly all of its outline; a figure with arms and legs does not.
    EXPECT_LT(static_cast<double>(figure.count) / (width * height), 0.6)
        << figure.count << " pixels in " << width << " x " << height;
    EXPECT_GT(height, width) << "standing upright";
    // Across the thighs, two legs with a gap between (the shadow lies lower, at the feet).
    EXPECT_EQ(figure.runs(figure.maxY - height * 35 / 100), 2);

    // The mark: the pixels the shot changed that are blood-dark red, not the figure's colours.
    const Mask mark = differences(
        soldier, shot, [](Rgb c) { return c.r > 50 && c.r > 2 * c.g + 20 && c.r > 2 * c.b + 20; });
    EXPECT_GT(mark.count, 4) << "the hit shows";
    EXPECT_LT(mark.count * 10, figure.count) << "the mark is small beside the soldier";
}

TEST_F(ClientScreen, TheCarouselsCharacterIsAShadedModel) {
    // The drawn stand-in was a few flat shapes; the lit model has many tones and leaves most
    // of its frame (Character1: 300 x 380 at the middle) to the page behind it.
    const fs::path script = dir / "characters.play";
    std::ofstream(script) << "launch\nwait 3\ncall MainMenuUI.SelectTeamPan\nframes 20\n";
    const Outcome run = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--script",
                                   script.string(), "--screenshot", shot().string()},
                                  dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    const int x0 = 490, y0 = 130, x1 = 790, y1 = 510;
    std::vector<int> tones(4096, 0);
    const Rgb page = p.at(x0, y0);
    int model = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb q = p.at(x, y);
            if (std::abs(q.r - page.r) + std::abs(q.g - page.g) + std::abs(q.b - page.b) < 12)
                continue;
            ++model;
            ++tones[(q.r >> 4) << 8 | (q.g >> 4) << 4 | (q.b >> 4)];
        }
    // Tones that cover more than a thin edge's worth: about 10 for the stand-in's flat shapes
    // and their smoothed edges, about 27 for the model.
    const auto used = std::count_if(tones.begin(), tones.end(), [](int n) { return n > 60; });
    const int area = (x1 - x0) * (y1 - y0);
    EXPECT_GT(used, 18) << "shaded, not flat";
    EXPECT_GT(model, area / 20) << "drawn";
    EXPECT_LT(model, area * 6 / 10) << "a figure, not a filled frame";
}

TEST_F(ClientScreen, ALevelIsDrawnWithSurfacesAndASky) {
    const fs::path script = dir / "level.play";
    std::ofstream(script) << "seed 7\nstore set level int 3\nstore set levelUnlock int 3\n"
                             "load GamePlay\nframes 60\n";
    const Outcome run = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--script",
                                   script.string(), "--screenshot", shot().string()},
                                  dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture p(shot());
    ASSERT_TRUE(p.ok());
    expectNotBlank(p, "level 3");
    // The sky grades from its top to the horizon: no flat clear colour.
    const Rgb top = p.at(640, 2), low = p.at(640, 330);
    EXPECT_GT(std::abs(top.r - low.r) + std::abs(top.g - low.g) + std::abs(top.b - low.b), 30);
}

TEST_F(ClientScreen, EscPausesTheLevelAndFreesThePointerAndAHeldButtonClicksNothing) {
    if (!haveXdotool()) GTEST_SKIP() << "needs xdotool";
    // With sound: on a machine without a sound card its library's complaints stay off the
    // terminal, as does the game's own trace.
    LiveClient game({"--content", STRIKELINE_CONTENT_DIR, "--store", (dir / "settings.db").string(),
                     "--level", "1"},
                    dir);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("Pointer: captured")) << game.log();
    // The pointer over the window gives it the keyboard (no window manager here).
    // Until the window has the keyboard a key may go nowhere: the first Esc is tried again.
    for (int i = 0; i < 5 && !game.waitForLine("Pointer: free", 1, i == 0 ? 0 : 10); ++i) {
        ASSERT_TRUE(LiveClient::xdo({"mousemove", std::to_string(630 + i), "360"}));
        ASSERT_TRUE(LiveClient::xdo({"key", "Escape"}));
    }
    ASSERT_TRUE(game.waitForLine("Pointer: free")) << game.log();
    {
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        // The pause panel's title "Paused" at (640, 510) of the canvas, white.
        EXPECT_GT(p.count(560, 185, 720, 235, kWhite, 40), 300) << "the pause panel";
    }
    ASSERT_TRUE(LiveClient::xdo({"key", "Escape"}));
    ASSERT_TRUE(game.waitForLine("Pointer: captured", 2)) << "Esc again resumes\n" << game.log();

    // Fire held down in the fight; the pause comes; the button goes up over Resume (640, 410
    // of the canvas): that is no click, the panel stays.
    ASSERT_TRUE(LiveClient::xdo({"mousedown", "1"}));
    ASSERT_TRUE(LiveClient::xdo({"key", "Escape"}));
    ASSERT_TRUE(game.waitForLine("Pointer: free", 2)) << game.log();
    ASSERT_TRUE(LiveClient::xdo({"mousemove", "640", "310"}));
    ASSERT_TRUE(LiveClient::xdo({"mouseup", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(game.countLines("Pointer: captured"), 2) << "still paused\n" << game.log();
    // A click begun on the panel resumes.
    ASSERT_TRUE(LiveClient::xdo({"click", "1"}));
    ASSERT_TRUE(game.waitForLine("Pointer: captured", 3)) << game.log();

    // B opens the briefing, which does not pause the fight: its panel is a dialog all the same
    // and frees the pointer; Esc closes it and the game captures the pointer again.
    ASSERT_TRUE(LiveClient::xdo({"key", "b"}));
    EXPECT_TRUE(game.waitForLine("Pointer: free", 3)) << game.log();
    ASSERT_TRUE(LiveClient::xdo({"key", "Escape"}));
    EXPECT_TRUE(game.waitForLine("Pointer: captured", 4)) << game.log();
    EXPECT_EQ(game.stop(), 0);
    EXPECT_NE(game.log().find("\nDistance: "), std::string::npos);
    const std::string terminal = readFile(dir / "stderr.txt");
    for (const char* quiet : {"Distance:", "ALSA", "Pointer:", "------点击按钮"})
        EXPECT_EQ(terminal.find(quiet), std::string::npos) << quiet << " in\n" << terminal;
}

TEST_F(ClientScreen, TheTouchRigShowsInTouchModeAndHidesWhenTheMouseIsUsed) {
    if (!haveXdotool()) GTEST_SKIP() << "needs xdotool";
    // The stick's knob at rest (190, 190 of the canvas) and the Fire button's golden round
    // (1150, 170).
    const Rgb knob{180, 182, 181};
    const Rgb round{211, 167, 59};
    const std::vector<std::string> level1 = {"--mute",
                                             "--content",
                                             STRIKELINE_CONTENT_DIR,
                                             "--store",
                                             (dir / "settings.db").string(),
                                             "--level",
                                             "1",
                                             "--input",
                                             "touch"};
    {
        std::vector<std::string> args = level1;
        args.insert(args.end(), {"--frames", "60", "--screenshot", shot().string()});
        const Outcome run = runClient(args, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        const Picture p(shot());
        ASSERT_TRUE(p.ok());
        EXPECT_GT(p.count(165, 505, 215, 555, knob, 30), 1500) << "the stick, by touch";
    }
    {
        // From mouse and keyboard a finger's tap brings the rig back.
        std::vector<std::string> args = level1;
        args.back() = "desktop";
        args.insert(args.end(),
                    {"--tap", "640,600@20", "--frames", "60", "--screenshot", shot().string()});
        const Outcome run = runClient(args, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.log.find("Input: touch"), std::string::npos) << run.log;
        const Picture p(shot());
        ASSERT_TRUE(p.ok());
        EXPECT_GT(p.count(165, 505, 215, 555, knob, 30), 1500) << "the stick, after the tap";
    }
    LiveClient game(level1, dir);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("level 1")) << game.log();
    EXPECT_EQ(game.countLines("Input: desktop"), 0);
    // The mouse moves about until the game has seen it (a loaded machine may be slow to map
    // the window under it).
    for (int i = 0; i < 40 && game.countLines("Input: desktop") == 0; ++i)
        ASSERT_TRUE(LiveClient::xdo({"mousemove", std::to_string(600 + 10 * (i % 2)), "700"}));
    ASSERT_TRUE(game.waitForLine("Input: desktop")) << game.log();
    {
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        EXPECT_LT(p.count(165, 505, 215, 555, knob, 30), 100) << "no stick with the mouse";
        EXPECT_LT(p.count(1110, 510, 1190, 590, round, 30), 50) << "no Fire button";
    }
    EXPECT_EQ(game.stop(), 0);
}

TEST_F(ClientScreen, TheTutorialsFirstStepsAdvanceByMouseAndKeyboard) {
    if (!haveXdotool()) GTEST_SKIP() << "needs xdotool";
    // The tutorial's step is the game's own: its count, logged as it changes.
    LiveClient game({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--store",
                     (dir / "settings.db").string(), "--level", "1", "--watch", "Tutorial.count"},
                    dir);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("Watch: Tutorial.count 0")) << game.log();
    ASSERT_TRUE(game.waitForLine("Pointer: captured")) << game.log();
    // The pointer is not moved before the look step: a turn now would count for it.
    ASSERT_TRUE(game.takeInput()) << game.log();
    // W walks: the first step.
    ASSERT_TRUE(LiveClient::xdo({"keydown", "w"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(LiveClient::xdo({"keyup", "w"}));
    ASSERT_TRUE(game.waitForLine("Watch: Tutorial.count 1", 1, 10)) << game.log();
    EXPECT_TRUE(game.waitForLine("First Click1", 1, 1)) << game.log();
    // The look step comes a second later, and walking does not do it: the mouse turns the
    // view 15 degrees right. The jeep step follows, and the jeep, out of view to the right,
    // gets its arrow at the right edge (gold, by the middle of the edge).
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(game.countLines("Watch: Tutorial.count 2"), 0) << game.log();
    {
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        EXPECT_LT(p.count(1180, 320, 1260, 400, kGold, 60), 20) << "no arrow before";
    }
    ASSERT_TRUE(LiveClient::xdo({"mousemove_relative", "--", "50", "0"}));
    ASSERT_TRUE(LiveClient::xdo({"mousemove_relative", "--", "50", "0"}));
    ASSERT_TRUE(game.waitForLine("Watch: Tutorial.count 2", 1, 10)) << game.log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    const Picture p(game.screenshot());
    ASSERT_TRUE(p.ok()) << game.log();
    EXPECT_GT(p.count(1180, 320, 1260, 400, kGold, 60), 60) << "the jeep's arrow";
    EXPECT_EQ(game.stop(), 0);
}

TEST_F(ClientScreen, F11AndAltEnterSwitchBetweenTheWindowAndTheWholeScreen) {
    if (!haveXdotool()) GTEST_SKIP() << "needs xdotool";
    LiveClient game({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--store",
                     (dir / "settings.db").string(), "--width", "800", "--height", "600"},
                    dir);
    ASSERT_TRUE(game.started());
    // The 800 x 600 window sits in the middle of the 1280 x 720 screen.
    ASSERT_TRUE(game.waitForLine("----切换平台至：desktop----")) << game.log();
    ASSERT_TRUE(LiveClient::xdo({"mousemove", "640", "360"}));
    ASSERT_TRUE(LiveClient::xdo({"key", "F11"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    {
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        EXPECT_EQ(p.width(), 1280);
        EXPECT_EQ(p.height(), 720);
    }
    ASSERT_TRUE(LiveClient::xdo({"key", "alt+Return"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    {
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        EXPECT_EQ(p.width(), 800);
        EXPECT_EQ(p.height(), 600);
    }
    EXPECT_EQ(game.stop(), 0);
}

TEST_F(ClientScreen, FromAFreshStoreTheMenusButtonsLeadToTheFirstLevel) {
    if (!haveXdotool()) GTEST_SKIP() << "needs xdotool";
    LiveClient game({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--store",
                     (dir / "settings.db").string(), "--watch", "scene"},
                    dir);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("Watch: scene MainMenu")) << game.log();
    ASSERT_TRUE(game.takeInput()) << game.log();
    // Elite Mission (1040, 520 of the canvas) opens the mode's panel of levels.
    ASSERT_TRUE(LiveClient::clickAt(1040, 200));
    ASSERT_TRUE(game.waitForLine("------点击按钮: EliteMissionPanel------", 1, 10)) << game.log();
    {
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        EXPECT_GT(p.share(260, 220, 420, 310, kButtonBlue), 0.9) << "level 1, open";
        EXPECT_GT(p.count(500, 250, 580, 320, kGold, 40), 400) << "level 2's lock";
    }
    // Level 1 opens its briefing with Start (770, 200 of the canvas).
    ASSERT_TRUE(LiveClient::clickAt(340, 290));
    {
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        EXPECT_GT(p.share(660, 490, 880, 550, {41, 153, 77}, 30), 0.7) << "the Start button";
    }
    ASSERT_TRUE(LiveClient::clickAt(770, 520));
    // Three seconds later the loading scene, and from it the first level.
    ASSERT_TRUE(game.waitForLine("Watch: scene GamePlay", 1, 30)) << game.log();
    ASSERT_TRUE(game.waitForLine("level 1", 1, 30)) << game.log();
    const int menu = game.lineIndex("Watch: scene MainMenu");
    const int loading = game.lineIndex("Watch: scene LoadingScene");
    const int level = game.lineIndex("Watch: scene GamePlay");
    EXPECT_LT(menu, loading) << game.log();
    EXPECT_LT(loading, level) << game.log();
    ASSERT_TRUE(game.waitForLine("Pointer: captured")) << game.log();
    {
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        EXPECT_GT(p.count(440, 105, 840, 135, kWhite, 30), 300) << "the mission title";
    }
    EXPECT_EQ(game.stop(), 0);
}

TEST_F(ClientScreen, TheLayoutEditorTakesAControlDraggedByTheMouseAndStoresIt) {
    if (!haveXdotool()) GTEST_SKIP() << "needs xdotool";
    const fs::path store = dir / "settings.db";
    {
        LiveClient game({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--store", store.string(),
                         "--watch", "scene"},
                        dir);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForLine("Watch: scene MainMenu")) << game.log();
        ASSERT_TRUE(game.takeInput()) << game.log();
        // Settings (814, 60 of the canvas), then Customize Controls (880, 335).
        ASSERT_TRUE(LiveClient::clickAt(814, 660));
        ASSERT_TRUE(LiveClient::clickAt(880, 385));
        // The Fire handle (1160, 200 of the canvas) dragged to (800, 300), in steps.
        ASSERT_TRUE(LiveClient::xdo({"mousemove", "1160", "520"}));
        ASSERT_TRUE(LiveClient::xdo({"mousedown", "1"}));
        for (const char* x : {"1100", "1000", "900", "800"})
            ASSERT_TRUE(LiveClient::xdo({"mousemove", x, "420"}));
        ASSERT_TRUE(LiveClient::xdo({"mouseup", "1"}));
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        // The Fire handle is its control: a ring round a gold bullet, its name below.
        const Rgb bullet{211, 167, 59};
        EXPECT_GT(p.count(780, 400, 820, 470, bullet, 20), 600) << "Fire where it was dropped";
        EXPECT_LT(p.count(1120, 480, 1200, 560, bullet, 20), 20) << "nothing left where it was";
        EXPECT_EQ(game.stop(), 0);
    }
    sl::CaptureLog log;
    auto stored = sl::SqliteSettingsStore::open(store, log);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored.value()->getString("Customized1"), "true");
    EXPECT_FLOAT_EQ(stored.value()->getFloat("FireX"), 800.0f);
    EXPECT_FLOAT_EQ(stored.value()->getFloat("FireY"), 300.0f);
    EXPECT_FALSE(stored.value()->hasKey("Customized2")) << "only the dragged control";
}

TEST_F(ClientScreen, AShotAtASoldierOfTheThirdLevelLandsAndTheHitMarkShows) {
    if (!haveXdotool()) GTEST_SKIP() << "needs xdotool";
    const fs::path store = dir / "settings.db";
    {
        sl::CaptureLog log;
        auto opened = sl::SqliteSettingsStore::open(store, log);
        ASSERT_TRUE(opened) << opened.error();
        opened.value()->setInt("levelUnlock", 3);
        opened.value()->flush();
    }
    LiveClient game({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--store", store.string(),
                     "--level", "3", "--watch", "@Canvas/GamePlay/Hud/HitMarker.visible"},
                    dir);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("Pointer: captured")) << game.log();
    ASSERT_TRUE(game.takeInput()) << game.log();
    // As a player would: turn toward the soldier in view (the view's 0.15 degrees a pixel of
    // mouse motion, its 60 degrees from top to bottom) or, with none in view, turn on; fire, and
    // again, while the soldiers move, until a shot lands.
    const double focal = 360.0 / std::tan(30.0 * M_PI / 180.0);
    const auto mouseFor = [](double radians) {
        return std::to_string(std::lround(radians * 180.0 / M_PI / 0.15));
    };
    for (int i = 0;
         i < 12 && game.countLines("Watch: @Canvas/GamePlay/Hud/HitMarker.visible true") == 0;
         ++i) {
        const Picture p(game.screenshot());
        ASSERT_TRUE(p.ok()) << game.log();
        const auto soldier = soldierInView(p);
        if (!soldier) {
            ASSERT_TRUE(LiveClient::xdo({"mousemove_relative", "--", mouseFor(M_PI / 4), "0"}));
            continue;
        }
        ASSERT_TRUE(LiveClient::xdo({"mousemove_relative", "--",
                                     mouseFor(std::atan((soldier->first - 640.0) / focal)),
                                     mouseFor(std::atan((soldier->second - 360.0) / focal))}));
        for (int shot = 0; shot < 3; ++shot) ASSERT_TRUE(LiveClient::xdo({"click", "1"}));
    }
    ASSERT_TRUE(game.waitForLine("Watch: @Canvas/GamePlay/Hud/HitMarker.visible true", 1, 5))
        << game.log();
    EXPECT_EQ(game.stop(), 0);
}

TEST(ClientWithoutDisplay, SaysSoInOneLineAndFails) {
    char pattern[] = "/tmp/strikeline-nodisplay-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const Outcome run = runClient({"--mute", "--content", STRIKELINE_CONTENT_DIR, "--store",
                                   (dir / "s.db").string(), "--frames", "5"},
                                  dir, 30, false);
    std::error_code ec;
    fs::remove_all(dir, ec);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
