/*
 * Turns what the player does into calls on the tutorial's handlers. Each frame it reads the
 * tutorial's count, stops unless that panel is showing, asks whether the panel's action has
 * happened and, if so, calls the handler with the same index. Progress is not stored here: it is
 * read afresh from count. The walk and turn tests measure against a pose taken once, on the first
 * frame.
 */
#include "game/play/TutorialActions.hpp"

#include <cmath>
#include <glm/geometric.hpp>

#include "game/play/Tutorial.hpp"
#include "kit/controls/PlayerActions.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"

namespace game {

namespace {

constexpr float kWalked = 0.5f;   // metres from where the player stood
constexpr float kTurned = 10.0f;  // degrees of yaw

// The main key is tested both as held and as down, the second key only as held; an altKey of 0 is
// not looked up.
bool actionDown(const sl::Input& input, kit::PlayerAction action) {
    const kit::ActionKeys& keys = kit::actionKeys(action);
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
    t.field("reach", &TutorialActions::reach);
}

// The pose is not renewed for each panel, so a turn made while panel 0 is still up already counts
// towards panel 1.
void TutorialActions::onFirstFrame() {
    if (const kit::Player* p = player.get()) {
        start_ = p->gameObject().transform().worldPosition();
        startYaw_ = p->yaw();
    }
}

// A missing player or target gives false, so the panel keeps waiting. Height counts too: with a
// reach of 4, a car 3 m along and 3 m up is about 4.24 m away and out of reach.
bool TutorialActions::near(const sl::Ref<sl::GameObject>& target) const {
    const kit::Player* p = player.get();
    const sl::GameObject* t = target.get();
    return p && t &&
           glm::distance(p->gameObject().transform().worldPosition(),
                         t->transform().worldPosition()) <= reach;
}

bool TutorialActions::pressedOn(const sl::Ref<sl::GameObject>& target) const {
    const sl::GameObject* t = target.get();
    if (!t) return false;
    const sl::Input& input = runtime().input();
    for (int id = 0; id < sl::Input::kMaxPointers; ++id) {
        const sl::PointerState& pointer = input.pointerState(id);
        // Only the frame of the press counts, so a finger already resting on the button does not
        // clear the panel.
        if (!pointer.pressedThisFrame) continue;
        // A press on a control's label counts for the control.
        for (const sl::GameObject* o = pointer.pressed.get(); o; o = o->parent())
            if (o == t) return true;
    }
    return false;
}

bool TutorialActions::done(int panel) {
    const sl::Input& input = runtime().input();
    const kit::Player* p = player.get();
    switch (panel) {
        case 0:
            // A held movement key is enough even if the player is blocked or unset; the distance
            // test covers movement made without these keys.
            return input.keyHeld(kit::kMoveForwardKey) || input.keyHeld(kit::kMoveBackKey) ||
                   input.keyHeld(kit::kMoveLeftKey) || input.keyHeld(kit::kMoveRightKey) ||
                   (p &&
                    glm::distance(p->gameObject().transform().worldPosition(), start_) > kWalked);
        case 1: {
            if (!p) return false;
            // Folds the difference to the shorter way round: from yaw 350 to 5 it is 345, and the
            // smaller of 345 and 15 is 15, which is above 10.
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
        default:
            return false;
    }
}

void TutorialActions::onFrame() {
    Tutorial* t = tutorial.get();
    // The last panel, 8, is left out because kHandlers has no entry for it; a negative count must
    // stop here, before the cast to an unsigned index.
    if (!t || t->count < 0 || t->count >= Tutorial::kPanels - 1) return;
    const auto index = static_cast<std::size_t>(t->count);
    // Between two panels (the one-second gap) nothing is asked.
    if (index >= t->tutorials.size() || !sl::activeInHierarchy(t->tutorials[index])) return;
    if (!done(t->count)) return;
    // The order must match the cases of done(), since one index picks both the test and the
    // handler.
    static constexpr void (Tutorial::*kHandlers[Tutorial::kPanels - 1])() = {
        &Tutorial::CharacterMove, &Tutorial::CharacterRotate, &Tutorial::PickUpCar,
        &Tutorial::GunAimSet,     &Tutorial::ShootFire,       &Tutorial::PlayerHealth,
        &Tutorial::MissionHelp,   &Tutorial::MissionKey};
    (t->*kHandlers[index])();
}

}  // namespace game
