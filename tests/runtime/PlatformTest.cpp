/*
 * Checks the platform services: the seeded random generator, the wall clock, the device that opens
 * addresses, and the log. The random tests use fixed seeds, so their statistical limits give the
 * same result on each run. The clock test changes the process-wide TZ variable for its duration
 * through ScopedTimeZone. The device tests read refusals from a CaptureLog that is passed in.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform/Device.hpp"
#include "runtime/platform/HostActivity.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"

namespace sl {

namespace {

// ---- Random ----

std::vector<int> draws(Random& random, int count) {
    // Each call moves the generator on by `count` draws, so two sequences are comparable only from
    // the same starting state.
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(random.range(0, 1000));
    return out;
}

TEST(RandomTest, SameSeedGivesSameSequenceIncludingSeedZero) {
    for (const std::uint64_t seed : {0ULL, 42ULL}) {
        Random a(seed);
        Random b(seed);
        const std::vector<int> first = draws(a, 50);
        EXPECT_EQ(first, draws(b, 50)) << "seed " << seed;
        // The generator has already made 50 draws, so this shows that reseeding discards its old
        // state completely.
        a.reseed(seed);
        EXPECT_EQ(first, draws(a, 50)) << "reseed " << seed;
    }
    // Seed 0 must be a seed of its own and not give the same stream as seed 1.
    Random zero(0);
    Random other(1);
    EXPECT_NE(draws(zero, 50), draws(other, 50));
}

TEST(RandomTest, IntRangeExcludesUpperBoundAndEmptyRangeGivesMin) {
    struct Case {
        int min;
        int max;
    };
    // The widest case spans 2^32 - 1 values, more than an int can hold, so a width computed as max
    // - min in int would overflow. {0, 1} and {INT_MAX - 1, INT_MAX} each hold a single value.
    const std::array<Case, 5> cases{
        {{0, 1}, {-3, 2}, {5, 7}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}}};
    Random random(7);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = random.range(c.min, c.max);
            ASSERT_GE(v, c.min) << "[" << c.min << ", " << c.max << ")";
            ASSERT_LT(v, c.max) << "[" << c.min << ", " << c.max << ")";
        }
    }
    // With no value to choose from, equal or reversed bounds give min, not an error.
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, 2), 5);
}

TEST(RandomTest, SmallIntRangeIsRoughlyUniform) {
    Random random(2024);
    std::array<int, 3> counts{};
    constexpr int kDraws = 30000;
    // at() checks the index, so a draw outside 0 to 2 throws instead of writing past the array; a
    // negative draw turns into a huge index and throws too.
    for (int i = 0; i < kDraws; ++i) ++counts.at(static_cast<std::size_t>(random.range(0, 3)));
    for (std::size_t v = 0; v < counts.size(); ++v) {
        // Each value is expected 10000 times, and the tolerance is a twentieth of that, 500.
        EXPECT_NEAR(counts[v], kDraws / 3, kDraws / 3 / 20) << "value " << v;
    }
}

// The top 24 bits are divided by 2^24 - 1 = 16777215, so both 0 and 1 can be reached. Bit 40 is
// the lowest one that counts: 1 << 40 gives one step, and everything below it gives 0. The highest
// bit alone gives 8388608 / 16777215, just over a half.
TEST(RandomTest, UnitMappingReachesBothEndsEvenly) {
    EXPECT_EQ(Random::toUnit(0), 0.0f);
    EXPECT_EQ(Random::toUnit(~0ULL), 1.0f);
    EXPECT_EQ(Random::toUnit((1ULL << 40) - 1), 0.0f) << "only the top 24 bits count";
    EXPECT_EQ(Random::toUnit(1ULL << 40), 1.0f / 16777215.0f);
    EXPECT_LT(Random::toUnit(~0ULL - (1ULL << 40)), 1.0f) << "the step below the top";
    EXPECT_NEAR(Random::toUnit(1ULL << 63), 0.5f, 1e-7f);
}

TEST(RandomTest, FloatDrawsStayInsideInclusiveBounds) {
    Random random(3);
    // The two start at the opposite ends, so the first draw replaces both of them or lands exactly
    // on an end.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float r = random.range(-2.5f, 4.0f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 4.0f);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    // Equal float bounds are a valid range here because the upper bound is included.
    EXPECT_EQ(random.range(3.0f, 3.0f), 3.0f);
}

// ---- Wall clock ----

// Sets TZ for one test and restores the previous zone afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied before setenv(), since the pointer from getenv() may stop being
        // valid once the variable changes. An unset TZ leaves previous_ empty, which is different
        // from a TZ set to "".
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library read the new TZ; changing the variable alone does not promise that.
        tzset();
    }
    ~ScopedTimeZone() {
        // A variable that was unset before is removed again, because an empty TZ does not mean the
        // same as no TZ.
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST(WallClockTest, SystemClockCountsLocalTicksFromYearOne) {
    // POSIX zone names count west as positive: "XYZ-3" is three hours ahead of UTC.
    const ScopedTimeZone zone("XYZ-3");
    const Ticks utcNow = kUnixEpochTicks + static_cast<Ticks>(std::time(nullptr)) * kTicksPerSecond;
    const Ticks localNow = SystemWallClock().now();
    const Ticks expected = utcNow + 3 * 3600 * kTicksPerSecond;
    // The two clocks are read one after the other and time() gives whole seconds, hence the 5
    // second margin. The larger value comes first in the subtraction, so the difference is not
    // negative.
    EXPECT_LT(localNow > expected ? localNow - expected : expected - localNow, 5 * kTicksPerSecond);
}

// ---- Addresses and the device ----

TEST(DeviceTest, OnlyPlainHttpAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    const std::array<Case, 20> cases{{
        {"http://example.com", true},
        {"https://example.com/privacy?x=1#top", true},
        {"HTTP://EXAMPLE.COM", true},
        {"HttpS://example.com:8443/a", true},
        {"http://user@example.com/", true},
        {"http://[::1]:8080/", true},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"http://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"http:example.com", false},
        {"http://exa mple.com", false},
        {"http://example.com/\tx", false},
        {"http://example.com/\nx", false},
        {"-x", false},
        {" http://example.com", false},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(isOpenableUrl(c.url), c.openable) << '"' << c.url << '"';
    }
    EXPECT_FALSE(isOpenableUrl(std::string_view("http://a\0b", 10))) << "embedded NUL";
    EXPECT_FALSE(isOpenableUrl("http://a\x7f")) << "DEL";
}

TEST(DeviceTest, RefusedAddressIsLoggedAndNotOpened) {
    CaptureLog log;
    RecordingDevice device(log);
    EXPECT_TRUE(device.openUrl("https://example.com/pa"));
    EXPECT_EQ(device.lastOpenedUrl, "https://example.com/pa");
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    // A refused address leaves the last opened one in place.
    EXPECT_EQ(device.lastOpenedUrl, "https://example.com/pa");
    EXPECT_TRUE(log.contains("Refused to open address: file:///etc/passwd"));

    // The desktop device refuses before anything is started.
    DesktopDevice desktop(log);
    EXPECT_FALSE(desktop.openUrl("-x"));
    EXPECT_TRUE(log.contains("Refused to open address: -x"));
}

// ---- Log ----

TEST(LogTest, CaptureKeepsLinesInOrderAndEchoes) {
    CaptureLog echo;
    CaptureLog log(&echo);
    log.write("----切换平台----");
    log.write("second");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"----切换平台----", "second"}));
    // Lines reach the echo log as well, with the same text and in the same order.
    EXPECT_EQ(echo.lines(), log.lines());
    EXPECT_TRUE(log.contains("second"));
    EXPECT_FALSE(log.contains("sec")) << "whole lines only";
    log.clear();
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace sl
