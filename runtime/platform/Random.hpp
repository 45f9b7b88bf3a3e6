#pragma once

#include <cstdint>

namespace sl {

// A seedable uniform random generator. The same seed gives the same sequence on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);
    // A uniform int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A uniform float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // A uniform float in [0, 1], both ends included.
    float value();
    // The mapping value() applies to one draw: the top 24 bits, spread evenly over [0, 1] so
    // that all-zero bits give 0 and all-one bits give 1.
    static float toUnit(std::uint64_t bits);

private:
    std::uint64_t state_ = 0;  // splitmix64 state: portable, unlike std distributions
    std::uint64_t next();
};

}  // namespace sl
