/*
 * Translates both ways between the player's bindings and the game's key codes, and names bindings
 * for display. Both directions read the same two tables, so a pair added there works each way;
 * letters, digits and function keys are handled by ranges instead. Zero means no match throughout.
 */
#include "apps/strikeline/WindowKeys.hpp"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>

#include <array>
#include <utility>

#include "runtime/input/KeyCodes.hpp"

namespace sl::client {

namespace {

// Keys whose SDL code is not the game's; letters and digits are the same in both.
constexpr std::array<std::pair<int, int>, 16> kOtherKeys{{
    {SDLK_BACKSPACE, keycode::kBackspace},
    {SDLK_TAB, keycode::kTab},
    {SDLK_RETURN, keycode::kReturn},
    {SDLK_ESCAPE, keycode::kEscape},
    {SDLK_SPACE, keycode::kSpace},
    {SDLK_DELETE, keycode::kDelete},
    {SDLK_UP, keycode::kUp},
    {SDLK_DOWN, keycode::kDown},
    {SDLK_RIGHT, keycode::kRight},
    {SDLK_LEFT, keycode::kLeft},
    {SDLK_RSHIFT, keycode::kRightShift},
    {SDLK_LSHIFT, keycode::kLeftShift},
    {SDLK_RCTRL, keycode::kRightControl},
    {SDLK_LCTRL, keycode::kLeftControl},
    {SDLK_RALT, keycode::kRightAlt},
    {SDLK_LALT, keycode::kLeftAlt},
}};

// The mouse buttons the game has codes for.
constexpr std::array<std::pair<int, int>, 3> kMouseButtons{{
    {SDL_BUTTON_LEFT, keycode::kMouseLeft},
    {SDL_BUTTON_RIGHT, keycode::kMouseRight},
    {SDL_BUTTON_MIDDLE, keycode::kMouseMiddle},
}};

// Only lowercase letters count, as SDL's key codes for letters are the lowercase characters.
bool letterOrDigit(int code) {
    return (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9');
}

}  // namespace

int gameKeyCode(int sdlKey) {
    if (const int button = mouseButtonOf(sdlKey)) {
        for (const auto& [sdl, game] : kMouseButtons)
            if (sdl == button) return game;
        // A mouse button without a game code ends here and is never tried as a key.
        return 0;
    }
    if (letterOrDigit(sdlKey)) return sdlKey;
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return keycode::function(sdlKey - SDLK_F1 + 1);
    // SDL's codes for F13 to F15 do not follow F12 directly, so they need their own range: F14 is
    // 1 + 13 = 14.
    if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F15) return keycode::function(sdlKey - SDLK_F13 + 13);
    for (const auto& [sdl, game] : kOtherKeys)
        if (sdl == sdlKey) return game;
    return 0;
}

int windowKeyFor(int gameCode) {
    if (letterOrDigit(gameCode)) return gameCode;
    if (gameCode >= keycode::kF1 && gameCode <= keycode::function(12))
        return SDLK_F1 + (gameCode - keycode::kF1);
    if (gameCode >= keycode::function(13) && gameCode <= keycode::kF15)
        return SDLK_F13 + (gameCode - keycode::function(13));
    for (const auto& [sdl, game] : kOtherKeys)
        if (game == gameCode) return sdl;
    // The button number is turned back into a binding, so gameKeyCode() accepts the result; the
    // bare number would be taken for a key.
    for (const auto& [sdl, game] : kMouseButtons)
        if (game == gameCode) return mouseBinding(sdl);
    return 0;
}

// Mouse bindings are named first because SDL_GetKeyName knows only keys; 0 from mouseButtonOf()
// means a key, or no binding at all.
std::string bindingName(int binding) {
    switch (mouseButtonOf(binding)) {
        case 0:
            break;
        case SDL_BUTTON_LEFT:
            return "Left mouse button";
        case SDL_BUTTON_RIGHT:
            return "Right mouse button";
        case SDL_BUTTON_MIDDLE:
            return "Middle mouse button";
        default:
            return "Mouse button " + std::to_string(mouseButtonOf(binding));
    }
    if (binding == SDLK_ESCAPE) return "Esc";
    // The name is copied into a string because SDL may reuse its buffer on the next call.
    return binding == 0 ? std::string() : std::string(SDL_GetKeyName(binding));
}

}  // namespace sl::client
