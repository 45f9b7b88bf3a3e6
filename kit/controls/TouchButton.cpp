/*
 * Turns a touch into key state through the runtime's input queue, with the id of the holding
 * pointer as the mark of being pressed.
 */
#include "kit/controls/TouchButton.hpp"

#include "runtime/core/Runtime.hpp"

namespace kit {

void TouchButton::onPointerDown(const sl::PointerEvent& event) {
    if (pressed()) return;  // a second finger on a held button changes nothing
    pointer_ = event.pointer;
    heldKey_ = keyCode;
    runtime().inputQueue().latchKeyPress(heldKey_);
}

void TouchButton::onPointerUp(const sl::PointerEvent& event) {
    if (event.pointer == pointer_) release();
}

// Switched off under a finger, the button would otherwise leave its key held.
void TouchButton::onDisable() {
    release();
}

void TouchButton::release() {
    // Keeps onDisable from latching a release when no press came before it.
    if (!pressed()) return;
    pointer_ = -1;
    runtime().inputQueue().latchKeyRelease(heldKey_);
}

void TouchButton::describe(sl::TypeTable<TouchButton>& t) {
    t.field("keyCode", &TouchButton::keyCode);
}

}  // namespace kit
