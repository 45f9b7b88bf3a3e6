/*
 * Applies a fixed rotation step each frame, so the default 10 degrees gives 600 degrees a second
 * at 60 frames.
 */
#include "game/play/WheelMover.hpp"

#include <glm/gtc/quaternion.hpp>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Rotation.hpp"

namespace game {

void WheelMover::describe(sl::TypeTable<WheelMover>& t) {
    t.field("turnSpeed", &WheelMover::turnSpeed);
    t.field("X", &WheelMover::X);
    t.field("Y", &WheelMover::Y);
    t.field("Z", &WheelMover::Z);
    t.field("direction", &WheelMover::direction);
}

void WheelMover::onFrame() {
    const float degrees = direction * turnSpeed;
    sl::Transform& t = gameObject().transform();
    // Each turn builds on the one before, so with several flags set the order affects the final
    // pose.
    if (X) t.rotate(sl::kRight, degrees);
    if (Y) t.rotate(sl::kUp, degrees);
    if (Z) t.rotate(sl::kForward, degrees);
}

}  // namespace game
