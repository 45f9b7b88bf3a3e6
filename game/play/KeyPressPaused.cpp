/*
 * Turns four configurable keys into time scales by walking a table of key and scale pairs each
 * frame.
 */
#include "game/play/KeyPressPaused.hpp"

#include <array>
#include <utility>

#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"

namespace game {

void KeyPressPaused::describe(sl::TypeTable<KeyPressPaused>& t) {
    t.field("motionSlow0", &KeyPressPaused::motionSlow0);
    t.field("motionSlow1", &KeyPressPaused::motionSlow1);
    t.field("motionMedium", &KeyPressPaused::motionMedium);
    t.field("motionFast", &KeyPressPaused::motionFast);
}

void KeyPressPaused::onFrame() {
    // Built from the fields on each call, so a changed key applies at once.
    const std::array<std::pair<int, float>, 4> speeds = {
        {{motionSlow0, 0.0f}, {motionSlow1, 0.05f}, {motionMedium, 0.3f}, {motionFast, 1.0f}}};
    for (const auto& [key, scale] : speeds) {
        if (runtime().input().keyDown(key)) {
            runtime().setTimeScale(scale);
            // Stopping at the first hit lets the slower speed win: 7 and 0 pressed together give
            // 0, not 1.
            return;
        }
    }
}

}  // namespace game
