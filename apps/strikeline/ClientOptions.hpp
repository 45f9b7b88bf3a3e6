#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/strikeline/InputMode.hpp"

namespace sl::client {

// A mouse click the program makes itself at a window position (pixels, origin top left) just
// before the given frame: automated tests click through the real event path.
struct ScriptedClick {
    int x = 0;
    int y = 0;
    int frame = 0;       // 1 = before the first frame
    bool touch = false;  // a finger's tap (--tap) rather than the mouse's click
};

// Everything the command line of `strikeline` chooses.
struct ClientOptions {
    std::filesystem::path content;               // empty: the project's content/
    std::optional<std::filesystem::path> store;  // empty: the user's data folder
    int width = 1280;                            // window size in pixels
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool mute = false;
    bool headless = false;                        // no window: frames in real time, scenes reported
    double seconds = 4.0;                         // headless: how long to run
    bool fast = false;                            // headless: frames as fast as possible
    std::string channel = "desktop";              // the store channel the host reports
    std::optional<std::string> privacyUrl;        // empty: the content's privacy address
    std::string ageText;                          // the age notice the host reports
    bool videoFails = false;                      // every rewarded video is unavailable
    std::optional<std::filesystem::path> script;  // a session script run inside the window
    std::optional<std::filesystem::path> screenshot;  // written after `frames` frames
    int frames = 0;                                   // > 0: stop after this many frames of 1/60 s
    std::vector<ScriptedClick> clicks;
    std::optional<std::filesystem::path> record;    // play from a fresh store, write a demo
    std::optional<std::filesystem::path> playDemo;  // replay this demo in the window
    bool verbose = false;                           // the log's every line on the terminal too
    bool debugKeys = false;                         // show the level's debug-key help line
    std::optional<int> level;                       // start this open level, not the menus
    std::optional<InputMode> input;  // the first input mode (the window: desktop; the report:
                                     // touch)
    std::optional<std::filesystem::path> layoutReport;  // write the first frame's layout, exit
    std::vector<std::string> watch;  // TYPE.FIELD (or `scene`): logged as it changes
};

// The command line read, or the exit status when the program should stop at once (help,
// version, or an error already reported on stderr).
struct ParsedCommandLine {
    std::optional<ClientOptions> options;
    int exitStatus = 0;
};

inline constexpr const char* kVersion = "0.1.0";
inline constexpr const char* kDefaultAgeText = "This game is suitable for players aged 12 and up.";

[[nodiscard]] ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace sl::client
