#pragma once

#include "apps/strikeline/ClientOptions.hpp"
#include "runtime/scene/Content.hpp"

namespace sl {
class Log;
}

namespace sl::client {

// The game without a window: opens the launch scene (or --level's level), runs frames of the real
// content for `options.seconds` (in real time unless `options.fast`) and reports each scene it
// reaches. Returns the exit status.
int runHeadless(const ClientOptions& options, const Content& content, Log& log);

}  // namespace sl::client
