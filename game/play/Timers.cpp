/*
 * A coroutine lowers timess while the frame hook displays and tests it, so that number is all the
 * two halves share.
 */
#include "game/play/Timers.hpp"

#include "game/play/GameManager.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/Readout.hpp"

namespace game {

void Timers::describe(sl::TypeTable<Timers>& t) {
    t.field("timess", &Timers::timess);
    t.field("Timess", &Timers::Timess);
}

void Timers::onFirstFrame() {
    startRoutine(kRoutine, LooseTime());
}

sl::Routine Timers::LooseTime() {
    co_await sl::seconds(1.0f);
    for (;;) {
        --timess;
        co_await sl::seconds(1.0f);
    }
}

void Timers::onFrame() {
    if (sl::Text* text = Timess.get()) sl::showReadout(*text, "{}", timess);
    // The test is below zero, so 0 stays up for its own second: from 120 it takes 121 steps.
    if (timess < 0) {
        stopRoutine(kRoutine);
        if (GameManager* controller = GameManager::instance(runtime(), "LevelComplete"))
            controller->LevelComplete();
    }
}

}  // namespace game
