/*
 * Watches input and the player's pose every frame and calls the Tutorial handler of the panel on
 * show once its action is seen. The first frame records the pose that the walking and turning
 * tests compare with. After that, onFrame takes the panel number from Tutorial's count, asks done
 * about it and calls the handler through a table. Progress is kept in Tutorial alone, so the same
 * panel is asked about again until count moves.
 */
#include "game/play/TutorialActions.hpp"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <limits>

#include "game/play/Tutorial.hpp"
#include "kit/controls/PlayerActions.hpp"
#include "kit/controls/TouchRig.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/physics/Collider.hpp"

namespace game {

namespace {

constexpr float kWalked = 0.5f;   // metres from where the player stood
constexpr float kTurned = 10.0f;  // degrees of yaw

bool actionDown(const sl::Input& input, kit::PlayerAction action) {
    const kit::ActionKeys& keys = kit::actionKeys(action);
    // An altKey of 0 is skipped, not looked up as a key.
    return input.keyHeld(keys.key) || input.keyDown(keys.key) ||
           (keys.altKey != 0 && input.keyHeld(keys.altKey));
}

}  // namespace

void TutorialActions::describe(sl::TypeTable<TutorialActions>& t) {
    t.field("tutorial", &TutorialActions::tutorial, sl::kRequired);
    t.field("player", &TutorialActions::player);
    t.field("car", &TutorialActions::car);
    t.field("keyCrate", &TutorialActions::keyCrate);
    t.field("healthButton", &TutorialActions::healthButton);
    t.field("radarButton", &TutorialActions::radarButton);
    t.field("reach", &TutorialActions::reach);
    t.field("radarKey", &TutorialActions::radarKey);
}

void TutorialActions::onFirstFrame() {
    if (const kit::Player* p = player.get()) {
        // The pose is taken once, so walking and turning are measured from this frame, not from
        // when their panel appears: a turn made during panel 0 and still held satisfies panel 1.
        start_ = p->gameObject().transform().worldPosition();
        startYaw_ = p->yaw();
    }
}

float TutorialActions::distanceTo(const sl::GameObject& target) const {
    const kit::Player* p = player.get();
    // The largest float lies beyond any ordinary reach, so near answers false without a player.
    if (!p) return std::numeric_limits<float>::max();
    const glm::vec3 feet = p->gameObject().transform().worldPosition();
    const sl::BoxCollider* box = target.getComponent<sl::BoxCollider>();
    if (!box) return glm::distance(feet, target.transform().worldPosition());
    // The nearest point of the box, found in the target's own space (its scale and turn
    // included) and measured back in the world's.
    const glm::mat4& world = target.transform().worldMatrix();
    const glm::vec3 local = glm::vec3(glm::inverse(world) * glm::vec4(feet, 1.0f));
    // abs keeps the lower corner below the upper one if a size is negative; clamp is undefined
    // when they are swapped.
    const glm::vec3 half = glm::abs(box->size) * 0.5f;
    // With half size 1 about a centre at 0, feet at local x = 3 give the nearest x = 1; if the
    // object is scaled by 2, the distance is 4 world units. Feet inside the box are their own
    // nearest point, at distance 0.
    const glm::vec3 nearest = glm::clamp(local, box->center - half, box->center + half);
    return glm::distance(feet, glm::vec3(world * glm::vec4(nearest, 1.0f)));
}

bool TutorialActions::near(const sl::Ref<sl::GameObject>& target) const {
    const sl::GameObject* t = target.get();
    return t && distanceTo(*t) <= reach;
}

TutorialActions::Target TutorialActions::target(int panel) {
    const auto control = [this](std::string_view name) -> sl::GameObject* {
        // The search is repeated while the reference is empty, so a rig that turns up later is
        // still found.
        if (!rig_.get()) rig_ = runtime().findComponent<kit::TouchRig>();
        const kit::TouchRig* rig = rig_.get();
        return rig ? rig->gameObject().child(name) : nullptr;
    };
    const auto action = [&](kit::PlayerAction a) { return control(kit::actionKeys(a).name); };
    Target t;
    // Panel 1 falls to the default and leaves both pointers null, since turning the view has no
    // object to point at.
    switch (panel) {
        case 0:
            t.control = control(kit::TouchRig::kJoystickName);
            break;
        case 2:
            t.world = car.get();
            break;
        case 3:
            t.control = action(kit::PlayerAction::Zoom);
            break;
        case 4:
            t.control = action(kit::PlayerAction::Fire);
            break;
        case 5:
            t.control = healthButton.get();
            break;
        case 6:
            t.control = action(kit::PlayerAction::Jump);
            break;
        case 7:
            t.world = keyCrate.get();
            break;
        case 8:
            t.control = radarButton.get();
            break;
        default:
            break;
    }
    return t;
}

bool TutorialActions::pressedOn(const sl::Ref<sl::GameObject>& target) const {
    const sl::GameObject* t = target.get();
    if (!t) return false;
    const sl::Input& input = runtime().input();
    for (int id = 0; id < sl::Input::kMaxPointers; ++id) {
        const sl::PointerState& pointer = input.pointerState(id);
        // A pointer held down since an earlier frame does not count; the press must begin while
        // this panel is asked about.
        if (!pointer.pressedThisFrame) continue;
        // A press on a control's label counts for the control; a tap that went up in the
        // same frame (a key pressing the button for the player) counts too.
        for (const sl::GameObject* o = pointer.lastPressed.get(); o; o = o->parent())
            if (o == t) return true;
    }
    return false;
}

bool TutorialActions::done(int panel) {
    const sl::Input& input = runtime().input();
    const kit::Player* p = player.get();
    switch (panel) {
        case 0:
            // A movement key is enough even if the player is blocked; the distance test covers
            // movement from other input.
            return input.keyHeld(kit::kMoveForwardKey) || input.keyHeld(kit::kMoveBackKey) ||
                   input.keyHeld(kit::kMoveLeftKey) || input.keyHeld(kit::kMoveRightKey) ||
                   (p &&
                    glm::distance(p->gameObject().transform().worldPosition(), start_) > kWalked);
        case 1: {
            if (!p) return false;
            // Folds the difference into the shorter way round, so crossing 0 or making full turns
            // does not mislead it: from 5 to 350 degrees differs by 345, which is a turn of 15 and
            // passes.
            const float turned = std::fmod(std::fabs(p->yaw() - startYaw_), 360.0f);
            return std::fmin(turned, 360.0f - turned) > kTurned;
        }
        case 2:
            return near(car);
        case 3:
            return actionDown(input, kit::PlayerAction::Zoom);
        case 4:
            return actionDown(input, kit::PlayerAction::Fire);
        case 5:
            return pressedOn(healthButton);
        case 6:
            return actionDown(input, kit::PlayerAction::Jump);
        case 7:
            return near(keyCrate);
        case 8:
            return input.keyDown(radarKey);
        default:
            return false;
    }
}

void TutorialActions::onFrame() {
    Tutorial* t = tutorial.get();
    if (!t || t->count < 0 || t->count >= Tutorial::kPanels) return;
    const auto index = static_cast<std::size_t>(t->count);
    // Between two panels (the one-second gap) nothing is asked.
    if (index >= t->tutorials.size() || !sl::activeInHierarchy(t->tutorials[index])) return;
    if (!done(t->count)) return;
    // Entries must stay in panel order, because done and target use the same numbers. An entry
    // left out would be a null member pointer, not a compile error.
    static constexpr void (Tutorial::*kHandlers[Tutorial::kPanels])() = {
        &Tutorial::CharacterMove, &Tutorial::CharacterRotate, &Tutorial::PickUpCar,
        &Tutorial::GunAimSet,     &Tutorial::ShootFire,       &Tutorial::PlayerHealth,
        &Tutorial::MissionHelp,   &Tutorial::MissionKey,      &Tutorial::Radar};
    (t->*kHandlers[index])();
}

}  // namespace game
