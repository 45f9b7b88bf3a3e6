/*
 * Checks the client's settings as read from a store, and the frame rate counter. Settings are
 * written to an in-memory store under their keys, read as one set, and judged by the view and look
 * they produce. Values that are absent, out of bounds or unusable must still give usable settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "apps/strikeline/ClientSettings.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace sl::client {
namespace {

TEST(ClientSettings, AbsentKeysReadAsTheGamesOwnFeel) {
    MemorySettingsStore store;
    const ClientSettings s = ClientSettings::read(store);
    EXPECT_FLOAT_EQ(s.volume, 1.0f);
    EXPECT_EQ(s.look({10.0f, 4.0f}), glm::vec2(10.0f, 4.0f));
    EXPECT_FLOAT_EQ(s.fieldOfViewScale(), 1.0f);  // cameras, a zoom's too, draw as set
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(s.showFps);
}

TEST(ClientSettings, StoredValuesShapeTheViewAndLookWithinTheirBounds) {
    MemorySettingsStore store;
    store.setFloat(ClientSettings::kLookSensitivityKey, 2.0f);
    store.setInt(ClientSettings::kInvertLookKey, 1);
    store.setFloat(ClientSettings::kFieldOfViewKey, 90.0f);
    store.setFloat(ClientSettings::kVolumeKey, 0.25f);
    store.setInt(ClientSettings::kFullscreenKey, 1);
    ClientSettings s = ClientSettings::read(store);
    // A sensitivity of 2 doubles both axes and the inversion turns only the vertical one: (10, 4)
    // becomes (20, -8).
    EXPECT_EQ(s.look({10.0f, 4.0f}), glm::vec2(20.0f, -8.0f));
    EXPECT_FLOAT_EQ(s.fieldOfViewScale(), 1.5f);
    EXPECT_FLOAT_EQ(s.volume, 0.25f);
    EXPECT_TRUE(s.fullscreen);

    // Out of the page's bounds, not a number, or of another kind: the bound or the default.
    const struct {
        float stored;
        float sensitivity;
    } cases[] = {{100.0f, 3.0f},
                 {-1.0f, 0.25f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        store.setFloat(ClientSettings::kLookSensitivityKey, c.stored);
        EXPECT_FLOAT_EQ(ClientSettings::read(store).lookSensitivity, c.sensitivity) << c.stored;
    }
    store.setString(ClientSettings::kFieldOfViewKey, "wide");
    EXPECT_FLOAT_EQ(ClientSettings::read(store).fieldOfView, ClientSettings::kGameFieldOfView);
}

TEST(FrameRate, CountsFramesOverHalfASecond) {
    FrameRate rate;
    EXPECT_FLOAT_EQ(rate.perSecond(), 0.0f);
    // The window must close on the last of these ticks. If one were carried over, the final
    // reading would be 14 frames in 0.537 s, about 26.1 and not 25.
    for (int i = 0; i < 31; ++i) rate.tick(1.0 / 60.0);
    EXPECT_NEAR(rate.perSecond(), 60.0f, 0.01f);
    rate.tick(0.0);  // a frame of no time (a paused clock) is not counted
    // A NaN added to the elapsed time would make every later comparison false, so no window would
    // close again.
    rate.tick(std::numeric_limits<double>::quiet_NaN());
    // Twelve ticks of 0.04 s make 0.48 s, just short of a new reading. The thirteenth brings 0.52
    // s, and 13 / 0.52 = 25.
    for (int i = 0; i < 12; ++i) rate.tick(1.0 / 25.0);
    EXPECT_NEAR(rate.perSecond(), 60.0f, 0.01f);  // still the last reading
    rate.tick(1.0 / 25.0);
    EXPECT_NEAR(rate.perSecond(), 25.0f, 0.01f);
}

}  // namespace
}  // namespace sl::client
