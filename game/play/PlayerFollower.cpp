/*
 * Steers a companion by comparing its distance to the player in each physics step. moveDirection
 * is a velocity kept between steps: it is replaced while the controller is on the ground, and in
 * the air it keeps its course while gravity adds to the fall.
 */
#include "game/play/PlayerFollower.hpp"

#include <fmt/format.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/Rotation.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"

namespace game {

void PlayerFollower::describe(sl::TypeTable<PlayerFollower>& t) {
    t.field("targetPlayer", &PlayerFollower::targetPlayer, sl::kRequired);
    t.field("followRange", &PlayerFollower::followRange);
    t.field("maxForwardSpeed", &PlayerFollower::maxForwardSpeed);
    t.field("gravity", &PlayerFollower::gravity);
    t.field("Idle", &PlayerFollower::Idle);
    t.field("Walk", &PlayerFollower::Walk);
    t.field("isNear", &PlayerFollower::isNear);
    t.field("moveDirection", &PlayerFollower::moveDirection);
}

void PlayerFollower::onFirstFrame() {
    controller = getComponent<sl::CharacterController>();
    play(Idle, sl::WrapMode::Loop);
}

void PlayerFollower::play(const std::string& clip, sl::WrapMode mode) {
    if (auto* animation = getComponent<sl::Animation>()) {
        animation->clip = clip;
        animation->wrapMode = mode;
        animation->Play();
    }
}

void PlayerFollower::onPhysicsStep() {
    const sl::GameObject* player = targetPlayer.get();
    if (!player) return;
    const glm::vec3 here = gameObject().transform().worldPosition();
    const glm::vec3 offset = player->transform().worldPosition() - here;
    const float d = glm::length(offset);
    log().trace("Distance: {}", d);
    const float step = sl::Runtime::kFixedStep;
    // With the default range of 20, an approach walks on through 5 and stops at 3, because this
    // branch is tested first; the branch below then sets isNear, which blocks further walking.
    if (d <= static_cast<float>(followRange) && d > kStopDistance && !isNear) {
        sl::Transform& t = gameObject().transform();
        const glm::vec3 flat(offset.x, 0.0f, offset.z);
        // A player straight above or below leaves no horizontal direction to face, so the turn is
        // skipped.
        if (glm::length(flat) > 0.0f)
            t.setWorldRotation(
                sl::slerp(t.worldRotation(), sl::lookRotation(flat), kTurnRate * step));
        const glm::quat rotation = t.worldRotation();
        log().info("InSide Outer IF");
        sl::CharacterController* c = controller.get();
        if (c && c->isGrounded()) {
            log().info("Inside Inner IF");
            // Forward length 10 times the default speed 6 gives 60 units per second; the
            // assignment also clears the fall speed built up in the air.
            moveDirection = rotation * glm::vec3(0.0f, 0.0f, kForwardLength) * maxForwardSpeed;
        }
        moveDirection.y -= gravity * step;
        if (c) c->move(moveDirection * step);
        play(Walk, sl::WrapMode::Once);
    } else if (d <= kNearDistance) {
        isNear = true;
        play(Idle, sl::WrapMode::Once);
    }
}

}  // namespace game
