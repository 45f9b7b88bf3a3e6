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
    // Euler (0, y, z): one turn about the local Y (up) and Z axes.
    gameObject().transform().rotate(glm::vec3(0.0f, speedRotatorX * dt, speedRotatorZ * dt));
}

}  // namespace game
