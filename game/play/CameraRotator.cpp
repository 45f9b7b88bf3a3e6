#include "game/play/CameraRotator.hpp"

#include <glm/gtc/quaternion.hpp>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"

namespace game {

void CameraRotator::describe(sl::TypeTable<CameraRotator>& t) {
    t.field("speedRotatorX", &CameraRotator::speedRotatorX);
    t.field("speedRotatorZ", &CameraRotator::speedRotatorZ);
}

void CameraRotator::onFrame() {
    const float dt = runtime().time().deltaTime;
    const glm::quat turn =
        glm::angleAxis(glm::radians(speedRotatorX * dt), glm::vec3(0.0f, 1.0f, 0.0f)) *
        glm::angleAxis(glm::radians(speedRotatorZ * dt), glm::vec3(0.0f, 0.0f, 1.0f));
    glm::quat& rotation = gameObject().transform().localRotation;
    rotation = rotation * turn;
}

}  // namespace game
