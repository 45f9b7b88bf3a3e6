#pragma once

#include <string_view>

namespace sl::script {

// The language in brief, as `strikeline-script --help` shows it after the options. The full
// description is docs/session-scripts.md; keep the two in step.
[[nodiscard]] std::string_view scriptLanguageHelp();

}  // namespace sl::script
