/*
 * Hides two objects once a timer, restarted at each activation, runs out.
 */
#include "game/play/textscript.hpp"

#include "runtime/core/Runtime.hpp"

namespace game {

void textscript::describe(sl::TypeTable<textscript>& t) {
    t.field("txtimage", &textscript::txtimage);
    t.field("parent", &textscript::parent);
    t.field("timew8", &textscript::timew8);
}

void textscript::onEnable() {
    since_ = runtime().time().scaledTime;
}

void textscript::onFrame() {
    // With timew8 at its default of 0 the wait is already over on the first frame.
    if (runtime().time().scaledTime - since_ < static_cast<double>(timew8)) return;
    sl::setActive(txtimage, false);
    sl::setActive(parent, false);
}

}  // namespace game
