#pragma once

#include <filesystem>

#include "runtime/core/Result.hpp"

namespace sl::client {

// Writes the current GL framebuffer (`width` x `height` pixels, read from the back buffer
// before it is presented) to `file` as an RGB PNG, creating its folder.
[[nodiscard]] Status writeScreenshot(const std::filesystem::path& file, int width, int height);

// Where F12 puts screenshots: the user's pictures folder ($XDG_PICTURES_DIR, the one named in
// ~/.config/user-dirs.dirs, or ~/Pictures when it exists), else
// $XDG_DATA_HOME/strikeline/screenshots. The file name carries the local date and time and
// never overwrites an existing file.
std::filesystem::path nextScreenshotPath();

}  // namespace sl::client
