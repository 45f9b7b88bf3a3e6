#pragma once

namespace sl::client {

// The game's key code (runtime/input/KeyCodes.hpp) for a window-system key (an SDL key code),
// 0 for a key the game has no code for.
int gameKeyCode(int sdlKey);
// The window-system key for a game key code, 0 when no key of the keyboard has it (the mouse
// buttons, say).
int windowKeyFor(int gameCode);

}  // namespace sl::client
