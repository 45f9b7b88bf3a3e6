/*
 * Registers itself on creation, then starts a routine that waits and switches the text off.
 */
#include "game/play/textoffscript.hpp"

#include "runtime/core/Runtime.hpp"

namespace game {

void textoffscript::describe(sl::TypeTable<textoffscript>& t) {
    t.field("txt", &textoffscript::txt, sl::kRequired);
    t.classField("instance", &TextOffScriptShared::instance);
}

void textoffscript::onCreate() {
    runtime().shared<TextOffScriptShared>().instance = this;
}

void textoffscript::onFirstFrame() {
    startRoutine("txtoff", txtoff());
}

sl::Routine textoffscript::txtoff() {
    co_await sl::seconds(kShownFor);
    // Runs once: the routine ends here, so text activated again later is not hidden again.
    sl::setActive(txt, false);
}

}  // namespace game
