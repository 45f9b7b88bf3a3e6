/*
 * Reads the player's window settings from the settings store with each number brought into its
 * range, applies them to mouse motion, and averages the frame rate for the on-screen counter.
 */
#include "apps/strikeline/ClientSettings.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/store/SettingsStore.hpp"

namespace sl::client {

namespace {

float bounded(const SettingsStore& store, std::string_view key, float fallback, float low,
              float high) {
    const float v = store.getFloat(key, fallback);
    // clamp would let NaN through, hence the test first. With bounds 0.25 to 3, a stored 5 reads
    // as 3, while NaN or an infinity reads as the fallback.
    return std::isfinite(v) ? std::clamp(v, low, high) : fallback;
}

constexpr double kFrameRateWindow = 0.5;  // seconds a counter reading covers

}  // namespace

ClientSettings ClientSettings::read(const SettingsStore& store) {
    ClientSettings s;
    s.volume = bounded(store, kVolumeKey, 1.0f, 0.0f, 1.0f);
    s.lookSensitivity = bounded(store, kLookSensitivityKey, 1.0f, 0.25f, 3.0f);
    s.invertLook = store.getInt(kInvertLookKey, 0) != 0;
    s.fieldOfView = bounded(store, kFieldOfViewKey, kGameFieldOfView, 50.0f, 100.0f);
    s.fullscreen = store.getInt(kFullscreenKey, 0) != 0;
    s.showFps = store.getInt(kShowFpsKey, 0) != 0;
    return s;
}

glm::vec2 ClientSettings::look(glm::vec2 motion) const {
    return {motion.x * lookSensitivity, motion.y * lookSensitivity * (invertLook ? -1.0f : 1.0f)};
}

void FrameRate::tick(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, is refused too; one bad
    // reading would otherwise spoil the sum.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    sum_ += seconds;
    ++frames_;
    if (sum_ < kFrameRateWindow) return;
    // 30 frames that add up to 0.5 s give 60. The value then stands until the next window fills,
    // and is 0 before the first one has.
    shown_ = static_cast<float>(frames_ / sum_);
    sum_ = 0.0;
    frames_ = 0;
}

}  // namespace sl::client
