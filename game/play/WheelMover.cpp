#include "game/play/WheelMover.hpp"

#include <glm/gtc/quaternion.hpp>

#include "runtime/core/GameObject.hpp"

namespace game {

void WheelMover::describe(sl::TypeTable<WheelMover>& t) {
    t.field("turnSpeed", &WheelMover::turnSpeed);
    t.field("X", &WheelMover::X);
    t.field("Y", &WheelMover::Y);
    t.field("Z", &WheelMover::Z);
    t.field("direction", &WheelMover::direction);
}

void WheelMover::onFrame() {
    const float step = glm::radians(direction * turnSpeed);
    glm::quat& rotation = gameObject().transform().localRotation;
    if (X) rotation = rotation * glm::angleAxis(step, glm::vec3(1.0f, 0.0f, 0.0f));
    if (Y) rotation = rotation * glm::angleAxis(step, glm::vec3(0.0f, 1.0f, 0.0f));
    if (Z) rotation = rotation * glm::angleAxis(step, glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace game
