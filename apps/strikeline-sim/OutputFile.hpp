#pragma once

#include <filesystem>
#include <string_view>

#include "runtime/core/Result.hpp"

namespace sl::sim {

// Whether a file the simulator is about to write can be written, asked before any work is
// done: refused when it is a folder, or when its folder does not exist or cannot be written.
// `option` names it in the message. An empty path (the output not asked for) passes.
[[nodiscard]] Status checkOutput(std::string_view option, const std::filesystem::path& file);

// Whether two paths name one file: by the file's identity when both exist (links and other
// spellings of one path included), else by the paths made absolute with their links resolved.
[[nodiscard]] bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Writes `text` as the whole of `file`: into a temporary file beside it, renamed over it once
// written, so that a reader sees the old file or the new one, never half of one, and a failed
// write leaves the old file as it was. Something other than a plain file that is there (a
// device, a pipe) is written into instead: it cannot be replaced.
[[nodiscard]] Status writeWhole(const std::filesystem::path& file, std::string_view text);

}  // namespace sl::sim
