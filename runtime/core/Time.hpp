#pragma once

#include <cstdint>

namespace sl {

// Frame time. Scaled time advances by dt x the time scale; unscaled time by dt.
struct Time {
    double scaledTime = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;          // this frame, scaled
    float unscaledDeltaTime = 0.0f;  // this frame, unscaled
    std::uint64_t frameCount = 0;    // frames begun so far
};

}  // namespace sl
