#pragma once

#include <iosfwd>

namespace sl::sim {

// A one-line bar of how far a campaign is, redrawn in place on a terminal.
class ProgressBar {
public:
    // Draws on `out` only when `enabled` (a terminal); otherwise every call does nothing.
    ProgressBar(std::ostream& out, bool enabled, int firstLevel, int lastLevel);
    void show(int level, int attempt, double simulatedSeconds);
    // Clears the line, so that what follows starts on a clean line.
    void finish();

private:
    std::ostream& out_;
    bool enabled_;
    int firstLevel_;
    int lastLevel_;
};

}  // namespace sl::sim
