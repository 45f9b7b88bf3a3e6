/*
 * Checks saturatingAdd, which adds a 64-bit step to an int and clamps the sum to the int range,
 * against a table of operands and expected sums.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "runtime/core/SaturatingAdd.hpp"

namespace sl {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr std::int64_t kWideMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kWideMin = std::numeric_limits<std::int64_t>::min();

TEST(SaturatingAddTest, SumsInRangeAndClampsAtBothLimits) {
    struct Case {
        int a;
        // The step is wider than int so that a negated int fits: -kMin is 2147483648, one more
        // than kMax, and adding it to kMin gives 0.
        std::int64_t b;
        int want;
    };
    const Case cases[] = {
        {1, 2, 3},
        {-5, 3, -2},
        {kMax, 1, kMax},
        {kMax - 1, 1, kMax},
        {kMax, 0, kMax},
        {kMin, -1, kMin},
        {kMin, kMax, -1},
        {kMax, kMin, -1},
        {kMin, -static_cast<std::int64_t>(kMin), 0},  // a negated int step
        {0, kWideMax, kMax},                          // a step wider than any int
        {kMin, kWideMax, kMax},
        {0, kWideMin, kMin},
        {kMax, kWideMin, kMin},
    };
    for (const Case& c : cases) EXPECT_EQ(saturatingAdd(c.a, c.b), c.want) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace sl
