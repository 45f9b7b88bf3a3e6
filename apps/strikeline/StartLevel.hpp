#pragma once

#include <optional>

#include "runtime/core/Result.hpp"

namespace sl {
class Runtime;
}

namespace sl::client {

// Starts the game in `runtime`: from its first scene, or with `level` straight into that level
// of "GamePlay", as the level selection would (the level stored in the profile record first).
// A level the store's profile does not open is refused with a message, and nothing starts.
Status startGame(Runtime& runtime, std::optional<int> level);

}  // namespace sl::client
