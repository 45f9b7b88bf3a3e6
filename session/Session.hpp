#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/host_bridge/ScriptedHost.hpp"
#include "runtime/core/Result.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/demo/Demo.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"

namespace sl::session {

// 2026-01-01 00:00:00 in ticks: the wall clock a session starts at.
inline constexpr Ticks kSessionStartTicks = 639'028'224'000'000'000ULL;

// One headless, deterministic run of the game: a fresh runtime over the real content (bootGame)
// with a scripted clock, host and device, a seeded random generator and its own settings store.
// The script runner, the simulator, the client's script and recording modes, the fuzz targets
// and the tests all play through it.
class Session {
public:
    // `storeFile`: the store to use and keep; without it, a fresh store in memory, which the
    // session forgets (the simulator's profiles: no commits, no syncs). `echo`: where log lines are
    // also written (may be null). `seed`: the random generator's seed.
    [[nodiscard]] static Result<std::unique_ptr<Session>> open(
        const Content& content, const std::optional<std::filesystem::path>& storeFile, Log* echo,
        std::uint64_t seed = 0);
    ~Session();

    // Records everything that comes in from here on (see DemoRecorder), starting from the
    // stored keys as they are now.
    void startRecording();
    // The recorded session as a demo of `contentVersion`, or why it cannot be one.
    [[nodiscard]] Result<Demo> recordedDemo(const std::string& contentVersion, int fps) const;
    // Whether `demo` can be replayed: every starting key it sets that the game keeps holds the
    // kind the game keeps it as. replay() checks it too; a front end checks it first, to refuse
    // the demo before anything runs.
    [[nodiscard]] static Status checkDemo(const Demo& demo);
    // Replays `demo` to its last frame in this fresh session, from its starting keys and seed:
    // the host's own answers are dropped, the recorded ones come in at their frames. Fails when
    // the end differs.
    [[nodiscard]] Result<bool> replay(const Demo& demo);
    // The digest of where the session is now: stored keys, scene and log.
    [[nodiscard]] std::string endDigest() const;
    // Makes the session's changes durable; fails, with the store's reason, when its last
    // changes cannot be saved (closing the session would lose them). A store in memory has
    // nothing to save.
    [[nodiscard]] Status saveStore();

    Runtime& runtime() { return *runtime_; }
    CaptureLog& log() { return log_; }
    SettingsStore& store() { return *store_; }
    Random& random() { return random_; }
    ManualWallClock& clock() { return clock_; }
    RecordingDevice& device() { return device_; }
    game::ScriptedHost& host() { return host_; }

    // Runs one frame of 1/fps unscaled seconds. Unless held, the wall clock first advances by
    // that time, exactly in sum: `fps` frames move it by one second.
    void frame(int fps);
    bool clockHeld = false;

private:
    Session(Log* echo, std::uint64_t seed)
        : log_(echo), random_(seed), seed_(seed), device_(log_) {}

    CaptureLog log_;
    std::unique_ptr<SettingsStore> store_;
    SqliteSettingsStore* durable_ = nullptr;  // store_ when it is a file's
    Random random_;
    std::uint64_t seed_;
    ManualWallClock clock_{kSessionStartTicks};
    RecordingDevice device_;
    game::ScriptedHost host_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<DemoRecorder> recorder_;
    std::vector<std::pair<std::string, SettingValue>> recordedStart_;  // the keys at the start
    Ticks tickRemainder_ = 0;  // x fps: the part of a tick not yet added to the clock
};

}  // namespace sl::session
