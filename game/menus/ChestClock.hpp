#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/platform/WallClock.hpp"

// The daily chest's clock: the stored time of the last opening, the time left, and the
// countdown text. Pure functions, shared by both chest components.
namespace game::chest {

// The ticks stored under "LastChestOpen": the whole text as an unsigned 64-bit decimal
// (digits only: no sign, no spaces, no separators). Anything else, the empty text included,
// is 0, which means never opened.
std::uint64_t parseLastOpen(std::string_view text);

// Seconds left until the chest is ready, as a single-precision float; negative once ready.
// The elapsed time is (now - lastOpen) in unsigned arithmetic, so a clock set back before
// lastOpen wraps round to a huge elapsed time, and is cut to whole milliseconds.
float timeLeft(sl::Ticks now, std::uint64_t lastOpen, float msToWait);

// Ready strictly when less than nothing is left: at exactly 0 it is not.
inline bool isReady(float left) {
    return left < 0.0f;
}

// Writes the countdown for `left` seconds into `out` as "H时 MM分 SS秒": whole hours without
// leading zeros, whole minutes of the rest zero-padded to two digits, and the seconds of the
// rest rounded to the nearest whole number (halves away from zero) and zero-padded, so 59.6 s
// shows "0时 00分 60秒". Reuses `out`'s storage: no allocation once it has grown.
void formatCountdown(float left, std::string& out);

}  // namespace game::chest
