/*
 * Draws the bar over itself by returning to the line's start and erasing with ESC[K whatever a
 * longer earlier text left behind.
 */
#include "apps/strikeline-sim/ProgressBar.hpp"

#include <fmt/format.h>

#include <ostream>
#include <string>

namespace sl::sim {

namespace {
constexpr int kWidth = 30;
}

ProgressBar::ProgressBar(std::ostream& out, bool enabled, int firstLevel, int lastLevel)
    : out_(out), enabled_(enabled), firstLevel_(firstLevel), lastLevel_(lastLevel) {}

void ProgressBar::show(int level, int attempt, double simulatedSeconds) {
    if (!enabled_) return;
    const int total = lastLevel_ - firstLevel_ + 1;
    const int done = level - firstLevel_;
    // The level in play does not count as done, so the bar is not full even at the last level:
    // level 13 of 1-25 gives 12 * 30 / 25 = 14 marks.
    const int filled = total > 0 ? done * kWidth / total : 0;
    out_ << fmt::format("\r[{}{}] level {} ({}/{}), attempt {}, {:.0f} s simulated \x1b[K",
                        std::string(static_cast<std::size_t>(filled), '#'),
                        std::string(static_cast<std::size_t>(kWidth - filled), '.'), level,
                        done + 1, total, attempt, simulatedSeconds)
         << std::flush;
}

void ProgressBar::finish() {
    if (enabled_) out_ << "\r\x1b[K" << std::flush;
}

}  // namespace sl::sim
