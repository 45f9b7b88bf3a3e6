#pragma once

#include <cstdint>
#include <limits>

namespace sl {

// a + b clamped to the 32-bit range. Every count that may come from the store, a demo or
// content (coins, grenades, rounds) grows through this: a stored 2147483647 plus one stays
// 2147483647 instead of wrapping to a negative count. b is wide, so a negated int step fits.
constexpr int saturatingAdd(int a, std::int64_t b) {
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    constexpr std::int64_t kMin = std::numeric_limits<int>::min();
    // b is brought into range first, so the 64-bit sum cannot overflow either.
    if (b > kMax - kMin) return std::numeric_limits<int>::max();
    if (b < kMin - kMax) return std::numeric_limits<int>::min();
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > kMax) return std::numeric_limits<int>::max();
    if (sum < kMin) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace sl
