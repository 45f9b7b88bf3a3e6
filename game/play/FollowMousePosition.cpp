/*
 * Places the object at the pointer each frame, using the pointer coordinates unscaled as its world
 * position.
 */
#include "game/play/FollowMousePosition.hpp"

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"

namespace game {

void FollowMousePosition::onFrame() {
    const glm::vec2 p = runtime().input().pointer();
    gameObject().transform().setWorldPosition(glm::vec3(p.x, p.y, 0.0f));
}

}  // namespace game
