// What the benchmarks share: a log that drops every line, in-memory services, a bare runtime
// over them, and a runtime over the real content started on one of its scenes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "game/host_bridge/ScriptedHost.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/MemorySettingsStore.hpp"
#include "session/Boot.hpp"

namespace bench {

inline constexpr float kDt = 1.0f / 60.0f;

class QuietLog : public sl::Log {
public:
    void write(std::string_view) override {}
    bool wanted() const override { return false; }
};

// The services of a benchmark's runtime: all in memory, the log dropping every line.
struct QuietServices {
    QuietLog log;
    sl::MemorySettingsStore store;
    sl::Random random;
    sl::ManualWallClock clock;
    sl::RecordingDevice device{log};
    game::ScriptedHost host;

    sl::Services services() { return sl::Services{log, store, random, clock, device, host}; }
};

// A runtime with no scenes, for benchmarks that build their own objects.
class BareRuntime {
public:
    sl::Runtime& runtime() { return runtime_; }

private:
    QuietServices services_;
    sl::Runtime runtime_{services_.services(), sl::SceneCatalogue{}};
};

// The content folder's scenes, templates and settings in one runtime. Set stored keys through
// store() before start(). A benchmark that cannot load its scene aborts: its figures would
// measure nothing.
class ContentWorld {
public:
    ContentWorld() {
        auto content = sl::session::loadGameContent(STRIKELINE_CONTENT_DIR);
        if (!content) {
            std::fprintf(stderr, "content: %s\n", content.error().c_str());
            std::abort();
        }
        runtime_ = sl::session::bootGame(services_.services(), content.value());
    }

    // Loads `scene` and runs `frames` frames past it.
    void start(const std::string& scene, int frames) {
        runtime_->loadScene(scene);
        for (int i = 0; i < frames; ++i) runtime_->frame(kDt);
        if (!runtime_->activeScene() || runtime_->activeScene()->name() != scene) {
            std::fprintf(stderr, "the scene \"%s\" did not load\n", scene.c_str());
            std::abort();
        }
    }

    sl::Runtime& runtime() { return *runtime_; }
    sl::MemorySettingsStore& store() { return services_.store; }
    game::ScriptedHost& host() { return services_.host; }

private:
    QuietServices services_;
    std::unique_ptr<sl::Runtime> runtime_;
};

}  // namespace bench
