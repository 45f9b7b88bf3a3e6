#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/GameTypes.hpp"
#include "game/flow/SceneNames.hpp"
#include "game/host_bridge/ScriptedHost.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/MemorySettingsStore.hpp"
#include "session/Boot.hpp"

namespace game::screen_test {

// 2026-01-01 00:00:00 in ticks.
inline constexpr sl::Ticks kNewYear2026 = 639028224000000000ULL;

// The shipped content, every game type registered; a content that does not load fails the
// test and gives an empty one.
inline sl::Content shippedContent() {
    auto content = sl::session::loadGameContent(STRIKELINE_CONTENT_DIR);
    EXPECT_TRUE(content.ok()) << content.error();
    return content.ok() ? std::move(content).value() : sl::Content{};
}

// The content's "GamePlay" scene, with empty main-menu and loading scenes for it to leave for.
inline sl::SceneCatalogue gamePlayScenes(const sl::Content& content) {
    sl::SceneCatalogue scenes;
    const auto* gamePlay = content.catalogue.at(content.catalogue.indexOf("GamePlay"));
    EXPECT_NE(gamePlay, nullptr) << "the content has no \"GamePlay\"";
    if (gamePlay) scenes.add("GamePlay", gamePlay->build);
    scenes.add(std::string(scenes::kMainMenu), [](sl::Runtime&, sl::Scene&) {});
    scenes.add(std::string(scenes::kLoadingScene), [](sl::Runtime&, sl::Scene&) {});
    return scenes;
}

inline constexpr std::string_view kPrivacyUrl = "https://strikeline.example/privacy";

// An in-memory store that also records, in order, every int write (its key), every flush
// ("(flush)") and every delete-all ("(deleteAll)").
class RecordingStore : public sl::MemorySettingsStore {
public:
    std::vector<std::string> events;

    void setInt(std::string_view key, int value) override {
        events.emplace_back(key);
        MemorySettingsStore::setInt(key, value);
    }
    void deleteAll() override {
        events.emplace_back("(deleteAll)");
        MemorySettingsStore::deleteAll();
    }
    void flush() override { events.emplace_back("(flush)"); }
};

// One headless game for a test: recording in-memory store, captured log, manual wall clock,
// recording device and scripted host, with scenes built by C++ lambdas and, unless `content` is
// replaced, the content's privacy address as the only content setting. Add the scenes, then
// create() (nothing runs until a frame) or start() (the launch scene's first frame has run).
struct ScreenWorld {
    sl::CaptureLog log;
    RecordingStore store;
    sl::Random random{0};
    sl::ManualWallClock clock{kNewYear2026};
    sl::RecordingDevice device{log};
    game::ScriptedHost host;
    sl::SceneCatalogue scenes;
    sl::Content content{{}, {}, {{"privacyUrl", std::string(kPrivacyUrl)}}};  // settings, templates
    std::unique_ptr<sl::Runtime> runtime;

    void addScene(std::string name, sl::SceneBuilder build) {
        scenes.add(std::move(name), std::move(build));
    }
    sl::Runtime& create() {
        runtime = sl::session::bootGame(sl::Services{log, store, random, clock, device, host},
                                        content, scenes);
        return *runtime;
    }
    // Creates the runtime and runs the first frame of the scene at build index 0.
    sl::Runtime& start() {
        create();
        runtime->launch();
        runtime->frame(kFrame);
        return *runtime;
    }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) runtime->frame(dt);
    }
    // Runs frames of `dt` until `seconds` of unscaled time have passed.
    void run(double seconds, float dt = kFrame) {
        const double end = runtime->time().unscaledTime + seconds - 1e-9;
        while (runtime->time().unscaledTime < end) runtime->frame(dt);
    }
    std::string sceneName() const { return runtime->activeScene()->name(); }
    bool logged(std::string_view line) const { return log.contains(line); }

    static constexpr float kFrame = 1.0f / 60.0f;
};

}  // namespace game::screen_test
