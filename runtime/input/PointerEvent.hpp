#pragma once

#include <glm/vec2.hpp>

namespace sl {

// What a pointer did, as its receivers see it. Positions are canvas pixels, origin bottom left.
struct PointerEvent {
    int pointer = 0;                // which pointer: 0 the mouse or first touch, 1.. more touches
    glm::vec2 position{0.0f};       // where it is now
    glm::vec2 delta{0.0f};          // moved since this pointer's previous event
    glm::vec2 pressPosition{0.0f};  // where it went down (its position when not down)
};

}  // namespace sl
