#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>
#include <utility>

namespace sl::sim {

// A level range "A-B" (or one level "A") within 1..25; none when the text is not one.
[[nodiscard]] std::optional<std::pair<int, int>> parseLevelRange(std::string_view text);

// The whole command line of strikeline-sim; returns the exit status: 0 when the campaign ran
// (whatever it won) or the merge was made, 1 when the game failed a player or a file could not
// be written, 2 for a bad command line, content or report.
int simMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace sl::sim
