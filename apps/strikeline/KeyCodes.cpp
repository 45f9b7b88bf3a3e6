/*
 * Translates SDL key codes into the game's own numbering. Keys whose codes agree pass through
 * unchanged, function keys are computed, and arrows and modifiers are mapped one by one.
 */
#include "apps/strikeline/KeyCodes.hpp"

#include <SDL_keycode.h>

#include "runtime/core/Input.hpp"

namespace sl::client {

int gameKeyCode(int sdlKey) {
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return sdlKey;
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return sdlKey;
    // SDL numbers F1 to F12 consecutively, so F3 becomes function(3).
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return keys::function(sdlKey - SDLK_F1 + 1);
    switch (sdlKey) {
        case SDLK_SPACE:
        case SDLK_ESCAPE:
        case SDLK_RETURN:
        case SDLK_TAB:
        case SDLK_BACKSPACE:
            return sdlKey;
        // SDL's codes for these keys lie far outside the ASCII range, so each needs its own entry.
        case SDLK_UP:
            return 273;
        case SDLK_DOWN:
            return 274;
        case SDLK_RIGHT:
            return 275;
        case SDLK_LEFT:
            return 276;
        case SDLK_RSHIFT:
            return 303;
        case SDLK_LSHIFT:
            return 304;
        case SDLK_RCTRL:
            return 305;
        case SDLK_LCTRL:
            return 306;
        case SDLK_RALT:
            return 307;
        case SDLK_LALT:
            return 308;
        default:
            return 0;
    }
}

}  // namespace sl::client
