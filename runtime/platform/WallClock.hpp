#pragma once

#include <cstdint>

namespace sl {

// Ticks of 100 ns since midnight at the start of 1 January of the year 1 (local time).
using Ticks = std::uint64_t;
inline constexpr Ticks kTicksPerMillisecond = 10'000;
inline constexpr Ticks kTicksPerSecond = 10'000'000;
// 1970-01-01 00:00:00 in ticks.
inline constexpr Ticks kUnixEpochTicks = 621'355'968'000'000'000ULL;

// The device's local wall clock.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual Ticks now() const = 0;
};

// The system clock, in local time.
class SystemWallClock : public WallClock {
public:
    Ticks now() const override;
};

// A clock that tests and scripts set and advance by hand.
class ManualWallClock : public WallClock {
public:
    explicit ManualWallClock(Ticks start = 0) : now_(start) {}
    Ticks now() const override { return now_; }
    void set(Ticks t) { now_ = t; }
    void advance(Ticks dt) { now_ += dt; }

private:
    Ticks now_;
};

}  // namespace sl
