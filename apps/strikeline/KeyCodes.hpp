#pragma once

namespace sl::client {

// The game's key code for a window-system key (an SDL key code), 0 for a key the game has no
// code for. Letters and digits by their lower-case ASCII codes, F1 = 282 and the function keys
// after it, space 32, escape 27, return 13, tab 9, backspace 8; shift, control, alt and the
// arrows by the codes that follow the function keys (left shift 304, up arrow 273).
int gameKeyCode(int sdlKey);

}  // namespace sl::client
