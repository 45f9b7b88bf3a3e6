/*
 * Runs the player: health and death, looking, walking, crouching and jumping, and the scaled-time
 * effects of the health offer and slow motion. Each frame first applies the health rules, then
 * ends slow motion if it is due, and only then looks and moves; a dead player fades out and
 * restarts the scene instead. Damage and healing change only the hit points, and the next frame's
 * rules draw the consequences. The health offer stops time, so IncreaseHealth or ResumeToPlay must
 * answer it to set the game going again.
 */
#include "kit/player/Player.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "kit/KitHooks.hpp"
#include "kit/KitKeys.hpp"
#include "kit/combat/CombatTally.hpp"
#include "kit/controls/PlayerActions.hpp"
#include "kit/controls/TouchJoystick.hpp"
#include "kit/controls/TouchLookArea.hpp"
#include "runtime/core/FieldRange.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/physics/CharacterController.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/Readout.hpp"

namespace kit {

namespace {

// The heading of a rotation's forward axis about the world's up, degrees (+Z 0, +X 90).
float headingOf(const glm::quat& rotation) {
    // Only the horizontal part of the forward axis counts, so a tilt does not disturb the heading:
    // forward (1, 0, 0) gives atan2(1, 0) = 90.
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

}  // namespace

// The shared state belongs to the runtime rather than to the process, so two runtimes do not see
// each other's player.
PlayerShared& Player::shared(sl::Runtime& runtime) {
    return runtime.shared<PlayerShared>();
}

Player* Player::instance(sl::Runtime& runtime) {
    return shared(runtime).instance.get();
}

sl::CharacterController* Player::controller() const {
    return getComponent<sl::CharacterController>();
}

void Player::onFirstFrame() {
    // The starting hit points become the full amount that healing restores, replacing any value
    // the scene gave.
    TemporaryHealth = hitPoints;
    shared(runtime()).instance = this;
    if (const sl::CharacterController* c = controller()) {
        // setCrouched works from these standing measures rather than the current ones, so repeated
        // crouching does not drift.
        standHeight_ = c->height;
        standCenter_ = c->center;
    }
    if (const sl::GameObject* view = camera.get())
        standCameraHeight_ = view->transform().localPosition().y;
    yaw_ = headingOf(gameObject().transform().localRotation());
    // Remembered so that the first look does not take the starting rotation for a turn made from
    // outside.
    appliedRotation_ = gameObject().transform().localRotation();
}

void Player::onFrame() {
    rulesBeforeFrame();
    updateSlowMotion();
    sl::Input& input = runtime().input();
    // Read after the rules, so a death or an offer raised this frame releases the pointer at once.
    const bool playing = !dead_ && runtime().timeScale() > 0.0f;
    if (capturePointer) input.setPointerLocked(playing);
    if (dead_) return dyingFrame();
    look();
    move(runtime().time().deltaTime);
}

void Player::onDisable() {
    if (capturePointer) runtime().input().setPointerLocked(false);
}

void Player::rulesBeforeFrame() {
    if (sl::Text* text = TotalHealthLefts.get())
        sl::showReadout(*text, "{}", store().getInt(keys::kGiveHealth));
    // Death sets in below 1, not at 0. The hook is called on every such frame, and dead_ stays set
    // even if the hit points rise again.
    if (hitPoints < 1.0f) {
        if (const auto& gameOver = kitHooks(runtime()).gameOver) gameOver();
        dead_ = true;
    }
    // isResumeToPl records that the offer was declined, which keeps it from coming back; restoring
    // health through IncreaseHealth leaves it free to appear again. The check follows the death
    // test, so the dead get no offer.
    if (hitPoints <= kLowHealth && !isResumeToPl && !beyondHelp()) {
        sl::setActive(HealthRewardPanel, true);
        runtime().setTimeScale(0.0f);
    }
}

// The hit points are tested as well as dead_ because a fatal hit is marked as a death only on the
// next frame.
bool Player::beyondHelp() const {
    if (dead_ || hitPoints < 1.0f) return true;
    const auto& lost = kitHooks(runtime()).levelLost;
    return lost && lost();
}

void Player::dyingFrame() {
    fadeElapsed_ += runtime().time().deltaTime;
    // With no fade time the progress is 1 at once, which also avoids dividing by zero.
    const float progress = fadeSeconds > 0.0f ? std::min(fadeElapsed_ / fadeSeconds, 1.0f) : 1.0f;
    if (sl::Image* image = fade.get()) {
        image->gameObject().setActive(true);
        image->color.a = progress;
    }
    // The flag keeps the reload from being requested again on frames that run before the scene
    // changes.
    if (progress < 1.0f || restartRequested_) return;
    restartRequested_ = true;
    runtime().loadScene(runtime().activeScene()->name());
}

void Player::look() {
    // Pointer and touch add up, each with its own sensitivity.
    glm::vec2 delta = runtime().input().lookDelta() * lookSensitivity;
    if (const TouchLookArea* area = lookArea.get()) delta += area->delta() * touchLookSensitivity;
    sl::Transform& transform = gameObject().transform();
    const glm::quat rotation = transform.localRotation();
    // Turned from outside since (a spawn point): look on from there.
    if (rotation != appliedRotation_) yaw_ = headingOf(rotation);
    // Wraps the heading into -180 to 180, so it does not grow with endless turning: 170 + 30 = 200
    // becomes -160.
    yaw_ = std::remainder(yaw_ + delta.x, 360.0f);
    pitch_ = std::clamp(pitch_ + delta.y, -pitchLimit, pitchLimit);
    // The body takes only the heading and the camera only the pitch, so looking up or down does
    // not tilt the capsule. The pitch is negated because a positive turn about +X would point +Z
    // downward.
    transform.setLocalRotation(glm::angleAxis(glm::radians(yaw_), glm::vec3(0, 1, 0)));
    // Read back from the transform, so next frame's comparison is with what it really holds.
    appliedRotation_ = transform.localRotation();
    if (sl::GameObject* view = camera.get())
        view->transform().setLocalRotation(
            glm::angleAxis(glm::radians(-pitch_), glm::vec3(1, 0, 0)));
}

void Player::move(float dt) {
    sl::CharacterController* body = controller();
    if (!body || dt <= 0.0f) return;
    const sl::Input& input = runtime().input();
    if (input.keyDown(actionKeys(PlayerAction::Crouch).key)) setCrouched(!crouched_);

    glm::vec2 axes(0.0f);  // x right, y forward
    if (input.keyHeld(kMoveForwardKey)) axes.y += 1.0f;
    if (input.keyHeld(kMoveBackKey)) axes.y -= 1.0f;
    if (input.keyHeld(kMoveRightKey)) axes.x += 1.0f;
    if (input.keyHeld(kMoveLeftKey)) axes.x -= 1.0f;
    if (const TouchJoystick* stick = joystick.get()) axes += stick->axes();
    // Forward and right together have length 1.41 and are scaled back to 1, so diagonals are no
    // faster. Shorter input is left alone, so a half-pushed stick walks slower.
    if (const float length = glm::length(axes); length > 1.0f) axes /= length;

    const ActionKeys& run = actionKeys(PlayerAction::Run);
    const bool running = input.keyHeld(run.key) || input.keyHeld(run.altKey);
    // Crouching wins over the run key.
    const float speed = crouched_ ? crouchSpeed : running ? runSpeed : walkSpeed;
    const glm::quat heading = glm::angleAxis(glm::radians(yaw_), glm::vec3(0, 1, 0));
    const glm::vec3 forward = heading * glm::vec3(0, 0, 1);
    const glm::vec3 right = heading * glm::vec3(1, 0, 0);
    glm::vec3 motion = (forward * axes.y + right * axes.x) * speed * dt;

    // Resetting the vertical speed on the ground keeps gravity from building up while standing. A
    // jump replaces the reset and is possible only here, so there is none in mid-air.
    if (body->isGrounded()) {
        verticalSpeed_ = -1.0f;  // keeps it pressed to the ground, down slopes too
        if (input.keyDown(actionKeys(PlayerAction::Jump).key)) {
            if (crouched_) setCrouched(false);
            verticalSpeed_ = jumpSpeed;
        }
    }
    verticalSpeed_ -= gravity * dt;
    motion.y += verticalSpeed_ * dt;
    const unsigned touched = body->move(motion);
    // A ceiling ends the rise; otherwise the player would hang there until gravity had used up the
    // jump speed.
    if ((touched & sl::kCollidedAbove) && verticalSpeed_ > 0.0f) verticalSpeed_ = 0.0f;
}

void Player::setCrouched(bool crouched) {
    sl::CharacterController* body = controller();
    if (!body || crouched == crouched_) return;
    crouched_ = crouched;
    // The capsule shrinks from the top: its bottom stays on the ground, the view goes down.
    const float lowered = crouched ? standHeight_ - std::min(crouchHeight, standHeight_) : 0.0f;
    // Standing 1.8 and crouching 1.2, the capsule is lowered by 0.6 and its centre by 0.3. The
    // bottom was centre - 0.9 and is now centre - 0.3 - 0.6, the same place. A crouch height above
    // the standing one lowers nothing.
    body->height = standHeight_ - lowered;
    body->center = standCenter_ - glm::vec3(0.0f, lowered * 0.5f, 0.0f);
    body->applySettings();
    if (sl::GameObject* view = camera.get()) {
        glm::vec3 at = view->transform().localPosition();
        at.y = standCameraHeight_ - lowered;
        view->transform().setLocalPosition(at);
    }
}

void Player::ApplyDamage(float amount) {
    // Zero, negative, infinite and NaN amounts are dropped, so damage cannot heal or spoil the hit
    // points for good.
    if (!std::isfinite(amount) || amount <= 0.0f) return;
    hitPoints -= amount;
}

void Player::GiveHealth() {
    // Checked before the store is read, so a pack is not spent at full health or after death.
    if (hitPoints >= TemporaryHealth || beyondHelp()) return;
    const int packs = store().getInt(keys::kGiveHealth);
    if (packs < 1) return;
    hitPoints = TemporaryHealth;
    store().setInt(keys::kGiveHealth, packs - 1);
    ++combatTally(runtime()).healthPacksUsed;
}

void Player::GiveHealthAfterAdd() {
    const auto& showReward = kitHooks(runtime()).showReward;
    if (!showReward) {
        log().write("Player: no host bridge is registered; the health video is not requested");
        return;
    }
    // Only asks for the video; the healing comes when the named operation is called back. That
    // name must match the one registered in describe.
    showReward(gameObject(), "GiveHealthCallBack", std::string(kTypeName));
}

void Player::GiveHealthCallBack() {
    // Heals the runtime's current player, which need not be the object that was called.
    if (Player* player = instance(runtime())) player->IncreaseHealth();
}

void Player::IncreaseHealth() {
    // A video paid after the player died or the level was lost grants nothing.
    if (beyondHelp()) return;
    runtime().setTimeScale(1.0f);
    // Must rise above the low-health limit, or the next frame's rules would stop time again.
    hitPoints = TemporaryHealth;
    sl::setActive(HealthRewardPanel, false);
}

void Player::ResumeToPlay() {
    if (beyondHelp()) return;
    runtime().setTimeScale(1.0f);
    isResumeToPl = true;
    sl::setActive(HealthRewardPanel, false);
}

void Player::StartSlowMotion() {
    // Refused while time is stopped, since setting a scale would start the game behind the offer.
    if (runtime().timeScale() <= 0.0f) return;
    runtime().setTimeScale(slowMotionScale);
    // The end is in unscaled time, so the effect lasts its full seconds however slow the game
    // runs. Starting it again moves the end further out.
    slowMotionEnd_ = runtime().time().unscaledTime + slowMotionSeconds;
}

void Player::updateSlowMotion() {
    if (slowMotionEnd_ < 0.0 || runtime().time().unscaledTime < slowMotionEnd_) return;
    slowMotionEnd_ = -1.0;
    // Normal speed returns only if the scale is still the slow one; a pause set in the meantime is
    // left standing.
    if (runtime().timeScale() == slowMotionScale) runtime().setTimeScale(1.0f);
}

namespace {

// What a designer may give each number: the shipped player has 100 hit points and walks 4
// units a second.
constexpr sl::FieldRange<Player> kPlayerRanges[] = {
    {"hitPoints", &Player::hitPoints, sl::Bounds::positive(1000000)},
    {"walkSpeed", &Player::walkSpeed, sl::Bounds::positive(100)},
    {"runSpeed", &Player::runSpeed, sl::Bounds::positive(100)},
    {"crouchSpeed", &Player::crouchSpeed, sl::Bounds::positive(100)},
    {"crouchHeight", &Player::crouchHeight, sl::Bounds::positive(100)},
    {"jumpSpeed", &Player::jumpSpeed, sl::Bounds::between(0, 1000)},
    {"gravity", &Player::gravity, sl::Bounds::positive(1000)},
    {"lookSensitivity", &Player::lookSensitivity, sl::Bounds::positive(100)},
    {"touchLookSensitivity", &Player::touchLookSensitivity, sl::Bounds::positive(100)},
    {"pitchLimit", &Player::pitchLimit, sl::Bounds::positive(90)},
    {"fadeSeconds", &Player::fadeSeconds, sl::Bounds::between(0, 60)},
    {"slowMotionScale", &Player::slowMotionScale, sl::Bounds::positive(1)},
    {"slowMotionSeconds", &Player::slowMotionSeconds, sl::Bounds::between(0, 60)},
    {"TemporaryHealth", &Player::TemporaryHealth, sl::Bounds::between(0, 1000000)},
};

}  // namespace

std::string Player::validate() const {
    return sl::outOfRange(*this, kPlayerRanges);
}

void Player::describe(sl::TypeTable<Player>& t) {
    t.fields<float>({{"hitPoints", &Player::hitPoints},
                     {"walkSpeed", &Player::walkSpeed},
                     {"runSpeed", &Player::runSpeed},
                     {"crouchSpeed", &Player::crouchSpeed},
                     {"crouchHeight", &Player::crouchHeight},
                     {"jumpSpeed", &Player::jumpSpeed},
                     {"gravity", &Player::gravity},
                     {"lookSensitivity", &Player::lookSensitivity},
                     {"touchLookSensitivity", &Player::touchLookSensitivity},
                     {"pitchLimit", &Player::pitchLimit},
                     {"fadeSeconds", &Player::fadeSeconds},
                     {"slowMotionScale", &Player::slowMotionScale},
                     {"slowMotionSeconds", &Player::slowMotionSeconds},
                     {"TemporaryHealth", &Player::TemporaryHealth}});
    t.field("capturePointer", &Player::capturePointer);
    t.field("camera", &Player::camera, sl::kRequired);
    t.field("joystick", &Player::joystick);
    t.field("lookArea", &Player::lookArea);
    t.field("TotalHealthLefts", &Player::TotalHealthLefts);
    t.field("HealthRewardPanel", &Player::HealthRewardPanel);
    t.field("fade", &Player::fade);
    t.field("isResumeToPl", &Player::isResumeToPl);
    // EnemyAI deals its damage through this operation by name, so the name cannot change alone.
    t.operation("ApplyDamage", &Player::ApplyDamage);
    t.operations({{"GiveHealth", &Player::GiveHealth},
                  {"GiveHealthAfterAdd", &Player::GiveHealthAfterAdd},
                  {"GiveHealthCallBack", &Player::GiveHealthCallBack},
                  {"IncreaseHealth", &Player::IncreaseHealth},
                  {"ResumeToPlay", &Player::ResumeToPlay},
                  {"StartSlowMotion", &Player::StartSlowMotion}});
    t.classField("instance", &PlayerShared::instance);
    t.validate([](const Player& p) { return p.validate(); });
}

}  // namespace kit
