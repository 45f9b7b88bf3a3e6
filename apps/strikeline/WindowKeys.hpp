#pragma once

namespace sl::client {

// The game's key code (runtime/input/KeyCodes.hpp) for a window-system key (an SDL key code),
// 0 for a key the game has no code for.
int gameKeyCode(int sdlKey);

}  // namespace sl::client
