#include "game/menus/ChestClock.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace game::chest {

std::uint64_t parseLastOpen(std::string_view text) {
    std::uint64_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars reads no sign and no blanks into an unsigned type, and reports a number
    // past 64 bits as out of range.
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return 0;
    return value;
}

float timeLeft(sl::Ticks now, std::uint64_t lastOpen, float msToWait) {
    const std::uint64_t elapsedMs = (now - lastOpen) / sl::kTicksPerMillisecond;
    return (msToWait - static_cast<float>(elapsedMs)) / 1000.0f;
}

namespace {

// x truncated to a whole number. Only a countdown that is shown reaches here (x >= 0); a
// value no 64-bit integer holds (or NaN, from a MsToWait set to it) is clamped rather than
// converted, which would be undefined.
std::int64_t truncated(float x) {
    constexpr float kLimit = 9.2e18f;  // below 2^63
    if (!(x > -kLimit)) return x < 0.0f ? -static_cast<std::int64_t>(kLimit) : 0;
    if (x >= kLimit) return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(x);
}

}  // namespace

void formatCountdown(float left, std::string& out) {
    float x = left;
    const std::int64_t hours = truncated(x) / 3600;
    x -= static_cast<float>(hours * 3600);
    const std::int64_t minutes = truncated(x) / 60;
    const std::int64_t seconds = truncated(std::round(std::fmod(x, 60.0f)));

    char buffer[96];
    const auto result = fmt::format_to_n(buffer, std::size(buffer), "{}时 {:02}分 {:02}秒", hours,
                                         minutes, seconds);
    out.assign(buffer, result.out);
}

}  // namespace game::chest
