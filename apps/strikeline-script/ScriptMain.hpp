#pragma once

namespace sl::script {

// The whole command line of strikeline-script; returns the exit status: 0 when every script
// passed (or the demo replayed to its end), 1 when an expectation failed, 2 for an error.
int scriptMain(int argc, char** argv);

}  // namespace sl::script
