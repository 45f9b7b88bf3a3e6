#include "runtime/platform/Log.hpp"

#include <algorithm>
#include <cstdio>

namespace sl {

void StderrLog::write(std::string_view line) {
    // One locked write per line, so lines from other threads never interleave inside it.
    flockfile(stderr);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    funlockfile(stderr);
}

void CaptureLog::write(std::string_view line) {
    if (kept_) lines_.emplace_back(line);
    if (echo_ != nullptr) echo_->write(line);
}

void CaptureLog::info(std::string_view line) {
    if (kept_) lines_.emplace_back(line);
    if (echo_ != nullptr) echo_->info(line);
}

bool CaptureLog::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace sl
