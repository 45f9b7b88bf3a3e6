#pragma once

#include <memory>
#include <string>
#include <utility>

#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/ScriptedHost.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace game::screen_test {

// 2026-01-01 00:00:00 in ticks.
inline constexpr sl::Ticks kNewYear2026 = 639028224000000000ULL;

// One headless game for a test: in-memory store, captured log, manual wall clock, recording
// device and scripted host, with scenes built by C++ lambdas. Add the scenes, then start().
struct ScreenWorld {
    sl::CaptureLog log;
    sl::MemorySettingsStore store;
    sl::Random random{0};
    sl::ManualWallClock clock{kNewYear2026};
    sl::RecordingDevice device{log};
    sl::ScriptedHost host;
    sl::SceneCatalogue scenes;
    std::unique_ptr<sl::Runtime> runtime;

    void addScene(std::string name, sl::SceneBuilder build) {
        scenes.add(std::move(name), std::move(build));
    }
    // Creates the runtime and runs the first frame of the scene at build index 0.
    sl::Runtime& start() {
        runtime = std::make_unique<sl::Runtime>(
            sl::Services{log, store, random, clock, device, host}, scenes);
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

    static constexpr float kFrame = 1.0f / 60.0f;
};

}  // namespace game::screen_test
