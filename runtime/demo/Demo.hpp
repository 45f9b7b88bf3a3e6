#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/Result.hpp"
#include "runtime/platform/HostActivity.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace sl {

class CaptureLog;
class Scene;

// The most frames a demo runs without an event, from its start to its first event, between two
// events, and from its last event to its end. The recorder puts an idle mark into every longer
// quiet stretch, so a replay's length follows from what its file holds: a frame count or an
// event far beyond the events before it is refused, never run.
inline constexpr std::uint64_t kDemoQuietFrames = 60;
// The largest demo file read or written. A level played by the bot makes a few hundred KB at
// 30 frames a second, a few MB at 1000.
inline constexpr std::uintmax_t kDemoMaxBytes = 16u << 20;

// One input or host call-back of a session, with the number of frames begun when it was
// queued: it takes effect in the frame after that one.
struct DemoEvent {
    enum class Kind {
        Launch,
        KeyPress,
        KeyRelease,
        KeyTap,
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        Look,
        Host,
        Idle  // nothing came in: marks a quiet stretch (see kDemoQuietFrames)
    };
    std::uint64_t frame = 0;
    Kind kind = Kind::KeyPress;
    int code = 0;  // key code or pointer id
    glm::vec2 at{0.0f};
    HostMessage message;  // Host only

    friend bool operator==(const DemoEvent&, const DemoEvent&) = default;
};

// A recorded session: what it started from, everything that came in, and a digest of where it
// ended. The file is text; it ends with a checksum of everything before it, so a file cut
// short or damaged is refused whole. A demo is outside input: parse() and read() also refuse
// one larger than kDemoMaxBytes or with a quiet stretch longer than kDemoQuietFrames.
struct Demo {
    std::string contentVersion;
    // The kind of build that recorded it (demoBuildKind()); empty in demos from before builds
    // were named, which replay anywhere.
    std::string build;
    std::uint64_t seed = 0;
    int fps = 60;
    // The stored keys the session started from, in key order; none for a fresh store.
    std::vector<std::pair<std::string, SettingValue>> startStore;
    std::uint64_t frames = 0;       // frames the session ran
    std::vector<DemoEvent> events;  // in the order they were queued
    std::string endDigest;

    [[nodiscard]] std::string toText() const;
    [[nodiscard]] static Result<Demo> parse(std::string_view text);
    [[nodiscard]] Result<bool> write(const std::filesystem::path& file) const;
    [[nodiscard]] static Result<Demo> read(const std::filesystem::path& file);
};

// The kind of build this program is, as demos name it: "wasm32" in a browser, else the
// processor ("x86_64", "aarch64", ...). Builds of different kinds round some floating-point
// results differently in the last bit, so a session does not replay on another kind.
[[nodiscard]] std::string_view demoBuildKind();

// A digest of every file under the content folder (paths and bytes): demos of another
// content version are refused.
[[nodiscard]] Result<std::string> contentVersionOf(const std::filesystem::path& contentDir);

// A digest of a session's end: every stored key and value, the active scene and the log.
[[nodiscard]] std::string endDigestOf(const SettingsStore& store, const Scene* scene,
                                      const CaptureLog& log);

}  // namespace sl
