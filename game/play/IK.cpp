/*
 * Feeds the animator a hand target taken from a scene object's world pose, at full weight while
 * active and at zero weight otherwise.
 */
#include "game/play/IK.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {
// World rotation as the product of the local rotations up the parents.
glm::quat worldRotation(const sl::GameObject& object) {
    glm::quat r = object.transform().localRotation();
    // Each parent multiplies on the left, giving root * arm * hand for a hand two levels down.
    for (const sl::GameObject* p = object.parent(); p; p = p->parent())
        r = p->transform().localRotation() * r;
    return r;
}
}  // namespace

void IK::onIkPass() {
    sl::Animator* a = animator.get();
    if (!a) return;
    if (!ikActive) {
        a->handWeight = 0.0f;
        a->handRotationWeight = 0.0f;
        a->lookAtWeight = 0.0f;
        return;
    }
    // Read again on each pass, so the hand follows a moving object.
    if (sl::GameObject* hand = leftHandObj.get()) {
        a->handWeight = 1.0f;
        a->handRotationWeight = 1.0f;
        a->handPosition = hand->transform().worldPosition();
        a->handRotation = worldRotation(*hand);
    }
}

}  // namespace game
