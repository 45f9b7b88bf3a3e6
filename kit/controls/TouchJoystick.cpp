/*
 * Turns the drag's offset from its press point into stick axes, and zeroes them at every way a
 * drag can end.
 */
#include "kit/controls/TouchJoystick.hpp"

#include <glm/geometric.hpp>

namespace kit {

void TouchJoystick::onBeginDrag(const sl::PointerEvent& event) {
    onDrag(event);
}

void TouchJoystick::onDrag(const sl::PointerEvent& event) {
    const float reach = radius > 0.0f ? radius : 1.0f;
    glm::vec2 offset = (event.position - event.pressPosition) / reach;
    // Scales by length, so the direction survives: at radius 80 a drag of (120, 160) gives (1.5,
    // 2), cut to (0.6, 0.8).
    if (const float length = glm::length(offset); length > 1.0f) offset /= length;
    axes_ = offset;
}

void TouchJoystick::onEndDrag(const sl::PointerEvent&) {
    axes_ = glm::vec2(0.0f);
}

void TouchJoystick::onPointerUp(const sl::PointerEvent&) {
    axes_ = glm::vec2(0.0f);
}

void TouchJoystick::describe(sl::TypeTable<TouchJoystick>& t) {
    t.field("radius", &TouchJoystick::radius);
}

}  // namespace kit
