#pragma once

#include "apps/strikeline/ClientOptions.hpp"

namespace sl::client {

// The whole program: the game in a window, a session script in a window, or (--headless)
// the game without one. Returns the exit status.
int runClient(const ClientOptions& options);

}  // namespace sl::client
