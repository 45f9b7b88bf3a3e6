#pragma once

#include <SDL_events.h>

#include <optional>
#include <string_view>

namespace sl::client {

// How the player plays: with mouse and keyboard, or by touch. The device chooses: the window
// starts with mouse and keyboard, and whichever kind of input the player uses last decides.
// It is the client's view only: in both modes the game sees the same scene and the same
// controls (the touch controls are merely not drawn with mouse and keyboard).
enum class InputMode { Desktop, Touch };

// "desktop" or "touch"; nullopt for anything else.
std::optional<InputMode> inputModeNamed(std::string_view name);
std::string_view nameOf(InputMode mode);

// The mode after `event`: a finger makes it touch; a key, a mouse button, the wheel or a real
// mouse motion makes it mouse and keyboard. The mouse events SDL makes from touches, and
// every other event, leave it as it is.
InputMode modeAfter(InputMode mode, const SDL_Event& event);

}  // namespace sl::client
