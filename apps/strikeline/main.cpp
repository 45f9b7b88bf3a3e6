// The game's program: the game in a window (or headless with --headless).
#include "apps/strikeline/Client.hpp"
#include "apps/strikeline/ClientOptions.hpp"

int main(int argc, char** argv) {
    const sl::client::ParsedCommandLine parsed = sl::client::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitStatus;
    return sl::client::runClient(*parsed.options);
}
