#pragma once

#include <string>

namespace sl::client {

// A binding is what the player presses for an action: a window-system key (an SDL key code) or
// a mouse button, which takes the codes from kMouseBinding on (SDL's key codes stay below).
inline constexpr int kMouseBinding = 0x20000000;
constexpr int mouseBinding(int sdlButton) {
    return kMouseBinding + sdlButton;
}
// The SDL mouse button of a binding, 0 for a key.
constexpr int mouseButtonOf(int binding) {
    return binding > kMouseBinding && binding <= kMouseBinding + 32 ? binding - kMouseBinding : 0;
}

// The game's key code (runtime/input/KeyCodes.hpp) for a binding, 0 for a key the game has no
// code for.
int gameKeyCode(int binding);
// The binding for a game key code (the mouse buttons for theirs), 0 when nothing has it.
int windowKeyFor(int gameCode);
// What the player reads for a binding: "W", "Space", "Left mouse button"; empty for none.
std::string bindingName(int binding);

}  // namespace sl::client
