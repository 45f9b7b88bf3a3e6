/*
 * Checks the JSON report of where a screen's elements lie in window pixels. The fixture loads the
 * content for each test; its report helper fills in the client options, has writeLayoutReport
 * write a temporary file and parses that back. The tests then look elements up by path or count
 * them by kind. One test covers the refusal, where an exit code comes back and no file is left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/strikeline/LayoutReport.hpp"
#include "game/GameTypes.hpp"

namespace sl::client {
namespace {

namespace fs = std::filesystem;

class LayoutReport : public ::testing::Test {
protected:
    // Runs once, before the first SetUp, so the game types are registered by the time content is
    // loaded.
    static void SetUpTestSuite() { game::registerGameTypes(); }
    void SetUp() override {
        auto loaded = loadContent(STRIKELINE_CONTENT_DIR);
        ASSERT_TRUE(loaded) << loaded.error();
        content = std::move(loaded).value();
        // The test's name is part of the file name, so two tests of this fixture do not write to
        // the same file.
        file = fs::temp_directory_path() /
               ("layout-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    }
    // Removing a file that does not exist is no error, which the refused report relies on.
    void TearDown() override { fs::remove(file); }

    // The report of a window of `width` x `height`, as parsed JSON.
    nlohmann::json report(int width, int height, std::optional<int> level,
                          std::optional<InputMode> input = std::nullopt, bool debugKeys = false) {
        ClientOptions o;
        o.width = width;
        o.height = height;
        o.level = level;
        o.input = input;
        o.debugKeys = debugKeys;
        o.layoutReport = file;
        EXPECT_EQ(writeLayoutReport(o, content), 0);
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }
    // The result points into `r` and is valid only while that JSON lives; it is null when no
    // element has the path.
    static const nlohmann::json* find(const nlohmann::json& r, const std::string& path) {
        for (const auto& e : r)
            if (e["path"] == path) return &e;
        return nullptr;
    }
    static int count(const nlohmann::json& r, const std::string& kind) {
        return static_cast<int>(
            std::count_if(r.begin(), r.end(), [&](const auto& e) { return e["kind"] == kind; }));
    }

    Content content;
    fs::path file;
};

TEST_F(LayoutReport, TheMainMenuIsReportedInWindowPixelsOfALetterboxedScreen) {
    // 2340 x 1080 shows the 16:9 canvas at 1920 x 1080 (scale 1.5) with bars of 210 at the
    // sides; the shop button, 160 x 64 at (110, 60) of the canvas, lies at x 210 + 30 * 1.5.
    const nlohmann::json r = report(2340, 1080, std::nullopt);
    ASSERT_TRUE(r.is_array());
    const nlohmann::json* shop = find(r, "Canvas/MainmenuPanel/ShopButton");
    ASSERT_NE(shop, nullptr) << r.dump(1);
    EXPECT_EQ((*shop)["kind"], "button");
    EXPECT_EQ((*shop)["text"], "Shop");
    // Canvas y runs upward and window y downward: the button's top is 720 - (60 + 32) = 628, and
    // 628 * 1.5 = 942. Its size becomes 160 * 1.5 = 240 by 64 * 1.5 = 96.
    EXPECT_EQ((*shop)["rect"], nlohmann::json({255.0, 942.0, 240.0, 96.0}));
    for (const auto& e : r) {
        const std::string kind = e["kind"];
        EXPECT_NE(std::find(kLayoutKinds.begin(), kLayoutKinds.end(), kind), kLayoutKinds.end())
            << e.dump();
        const auto& rect = e["rect"];
        // Elements must stay between the side bars, so the right limit is 2340 - 210 = 2130.
        EXPECT_TRUE(rect[0] >= 210.0 && rect[1] >= 0.0 &&
                    rect[0].get<double>() + rect[2].get<double>() <= 2130.0 &&
                    rect[1].get<double>() + rect[3].get<double>() <= 1080.0)
            << e.dump();
        EXPECT_TRUE(e.contains("icon") && e["text"].is_string()) << e.dump();
    }
}

TEST_F(LayoutReport, ALevelReportsItsTouchControlsOnlyInTouchMode) {
    const nlohmann::json touch = report(1280, 720, 1);
    EXPECT_EQ(count(touch, "control"), 11) << "the rig's buttons and stick, not its look area";
    EXPECT_EQ(count(touch, "minimap"), 1);
    const nlohmann::json* fire = find(touch, "Canvas/GamePlay/TouchRig/Fire");
    ASSERT_NE(fire, nullptr);
    // At 1280 x 720 the scale is 1 without bars. The centre is (1075 + 75, 475 + 75) = (1150,
    // 550), which is y 170 on the canvas.
    EXPECT_EQ((*fire)["rect"], nlohmann::json({1075.0, 475.0, 150.0, 150.0}));
    const nlohmann::json* coins = find(touch, "Canvas/GamePlay/Coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ((*coins)["kind"], "counter");
    EXPECT_EQ(find(touch, "Canvas/GamePlay/KeyHelp"), nullptr) << "debug keys hidden";

    const nlohmann::json desktop = report(1280, 720, 1, InputMode::Desktop, true);
    EXPECT_EQ(count(desktop, "control"), 0);
    EXPECT_EQ(count(desktop, "button"), count(touch, "button")) << "the same scene";
    EXPECT_NE(find(desktop, "Canvas/GamePlay/KeyHelp"), nullptr) << "asked for";
}

TEST_F(LayoutReport, ALevelTheStoreDoesNotOpenIsRefused) {
    const fs::path store = file.string() + ".db";
    ClientOptions o;
    o.level = 7;
    o.store = store;
    o.layoutReport = file;
    EXPECT_EQ(writeLayoutReport(o, content), 2);
    EXPECT_FALSE(fs::exists(file));
    // SQLite may leave these two companion files beside the database, and TearDown removes only
    // the report.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store.string() + suffix);
}

}  // namespace
}  // namespace sl::client
