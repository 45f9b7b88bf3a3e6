/*
 * Counts down in a routine while the frame handler displays the number and decides when the level
 * is won; timess links the two.
 */
#include "game/play/Timers.hpp"

#include <fmt/format.h>

#include "game/play/GameManager.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/Text.hpp"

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
    if (sl::Text* text = Timess.get(); text && (!written_ || shown_ != timess)) {
        text->text = fmt::format("{}", timess);
        shown_ = timess;
        written_ = true;
    }
    // The test is below 0, not at it: from 120 the count reaches 0 after about 120 s and -1 a
    // second later, when completion is asked for.
    if (timess < 0) {
        stopRoutine(kRoutine);
        if (GameManager* controller = GameManager::instance(runtime(), "LevelComplete"))
            controller->LevelComplete();
    }
}

}  // namespace game
