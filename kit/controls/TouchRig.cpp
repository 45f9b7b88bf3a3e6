/*
 * Ties the on-screen controls to the action table by child name. Creation hands out the key codes
 * and passes over controls that are absent; the validation callback is what reports them.
 */
#include "kit/controls/TouchRig.hpp"

#include "kit/controls/PlayerActions.hpp"
#include "runtime/core/GameObject.hpp"

namespace kit {

TouchJoystick* TouchRig::joystick() const {
    const sl::GameObject* stick = gameObject().child(kJoystickName);
    return stick ? stick->getComponent<TouchJoystick>() : nullptr;
}

void TouchRig::onCreate() {
    // Overwrites any key code the scene gave a button, so kActionKeys decides. The altKey is not
    // used here.
    for (const ActionKeys& keys : kActionKeys)
        if (const sl::GameObject* control = gameObject().child(keys.name))
            if (auto* button = control->getComponent<TouchButton>()) button->keyCode = keys.key;
}

std::string TouchRig::problem() const {
    if (!joystick()) return "child \"Movement\" with a TouchJoystick is missing";
    // Goes in table order after the stick, so one problem is reported at a time.
    for (const ActionKeys& keys : kActionKeys) {
        const sl::GameObject* control = gameObject().child(keys.name);
        if (!control || !control->getComponent<TouchButton>())
            return "child \"" + std::string(keys.name) + "\" with a TouchButton is missing";
    }
    return {};
}

void TouchRig::describe(sl::TypeTable<TouchRig>& t) {
    t.validate([](const TouchRig& rig) { return rig.problem(); });
}

}  // namespace kit
