#include "runtime/platform/Random.hpp"

#include <cmath>
#include <limits>

namespace sl {

void Random::reseed(std::uint64_t seed) {
    state_ = seed;
}

std::uint64_t Random::next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    // Draws below 2^64 mod span would make the low residues more likely; redraw them.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t draw = next();
    while (draw < threshold) draw = next();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(draw % span));
}

float Random::toUnit(std::uint64_t bits) {
    // 2^24 - 1 is exact in a float, and so is every quotient's rounding: 2^24 evenly spaced
    // values with both ends among them.
    constexpr float kTop = static_cast<float>((1U << 24) - 1);
    return static_cast<float>(bits >> 40) / kTop;
}

float Random::value() {
    return toUnit(next());
}

float Random::range(float minInclusive, float maxInclusive) {
    // std::lerp returns the ends exactly for 0 and 1, where a + (b - a) * t may round past b.
    return std::lerp(minInclusive, maxInclusive, value());
}

}  // namespace sl
