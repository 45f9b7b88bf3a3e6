#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/ScriptedHost.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace game::boot_test {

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

inline constexpr std::string_view kPrivacyUrl = "https://strikeline.example/privacy";

// One headless game: recording store, captured log, recording device and scripted host, with
// scenes built by C++ lambdas. Add scenes, then create(); nothing runs until a frame.
struct BootWorld {
    sl::CaptureLog log;
    RecordingStore store;
    sl::Random random{0};
    sl::ManualWallClock clock{0};
    sl::RecordingDevice device{log};
    sl::ScriptedHost host;
    sl::SceneCatalogue scenes;
    std::unique_ptr<sl::Runtime> runtime;

    static constexpr float kFrame = 1.0f / 60.0f;

    void addScene(std::string name, sl::SceneBuilder build) {
        scenes.add(std::move(name), std::move(build));
    }
    // The runtime, with the content's privacy address as its only content setting.
    sl::Runtime& create() {
        runtime = std::make_unique<sl::Runtime>(
            sl::Services{log, store, random, clock, device, host}, scenes);
        runtime->setContentSettings({{"privacyUrl", std::string(kPrivacyUrl)}});
        return *runtime;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) runtime->frame(kFrame);
    }
    std::string sceneName() const { return runtime->activeScene()->name(); }
    bool logged(std::string_view line) const { return log.contains(line); }
};

}  // namespace game::boot_test
