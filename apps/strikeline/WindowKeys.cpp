#include "apps/strikeline/WindowKeys.hpp"

#include <SDL_keycode.h>

#include "runtime/input/KeyCodes.hpp"

namespace sl::client {

int gameKeyCode(int sdlKey) {
    // SDL numbers letters, digits and the control characters by ASCII, as the game does.
    if ((sdlKey >= SDLK_a && sdlKey <= SDLK_z) || (sdlKey >= SDLK_0 && sdlKey <= SDLK_9))
        return sdlKey;
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return keycode::function(sdlKey - SDLK_F1 + 1);
    if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F15) return keycode::function(sdlKey - SDLK_F13 + 13);
    switch (sdlKey) {
        case SDLK_BACKSPACE:
            return keycode::kBackspace;
        case SDLK_TAB:
            return keycode::kTab;
        case SDLK_RETURN:
            return keycode::kReturn;
        case SDLK_ESCAPE:
            return keycode::kEscape;
        case SDLK_SPACE:
            return keycode::kSpace;
        case SDLK_DELETE:
            return keycode::kDelete;
        case SDLK_UP:
            return keycode::kUp;
        case SDLK_DOWN:
            return keycode::kDown;
        case SDLK_RIGHT:
            return keycode::kRight;
        case SDLK_LEFT:
            return keycode::kLeft;
        case SDLK_RSHIFT:
            return keycode::kRightShift;
        case SDLK_LSHIFT:
            return keycode::kLeftShift;
        case SDLK_RCTRL:
            return keycode::kRightControl;
        case SDLK_LCTRL:
            return keycode::kLeftControl;
        case SDLK_RALT:
            return keycode::kRightAlt;
        case SDLK_LALT:
            return keycode::kLeftAlt;
        default:
            return 0;
    }
}

}  // namespace sl::client
