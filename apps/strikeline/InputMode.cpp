/*
 * Works out from each SDL event whether the player is on touch or on mouse and keyboard, and turns
 * the mode into its name and back. modeAfter takes the mode held and returns the next one, so no
 * state is kept here.
 */
#include "apps/strikeline/InputMode.hpp"

namespace sl::client {

std::optional<InputMode> inputModeNamed(std::string_view name) {
    if (name == "desktop") return InputMode::Desktop;
    if (name == "touch") return InputMode::Touch;
    return std::nullopt;
}

std::string_view nameOf(InputMode mode) {
    return mode == InputMode::Touch ? "touch" : "desktop";
}

InputMode modeAfter(InputMode mode, const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            return InputMode::Touch;
        case SDL_KEYDOWN:
            return InputMode::Desktop;
        case SDL_MOUSEMOTION:
            // A still mouse can report a motion of nothing (a window shown under it).
            if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.xrel == 0 && e.motion.yrel == 0))
                return mode;
            return InputMode::Desktop;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports a tap as a press of the mouse SDL_TOUCH_MOUSEID; counting it would
            // flip the mode to Desktop in the middle of a touch.
            return e.button.which == SDL_TOUCH_MOUSEID ? mode : InputMode::Desktop;
        case SDL_MOUSEWHEEL:
            return e.wheel.which == SDL_TOUCH_MOUSEID ? mode : InputMode::Desktop;
        default:
            return mode;
    }
}

}  // namespace sl::client
