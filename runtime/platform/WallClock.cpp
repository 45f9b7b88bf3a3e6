#include "runtime/platform/WallClock.hpp"

#include <chrono>
#include <ctime>

namespace sl {

Ticks SystemWallClock::now() const {
    using TickDuration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceEpoch =
        std::chrono::floor<TickDuration>(std::chrono::system_clock::now().time_since_epoch());
    const auto seconds =
        static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(sinceEpoch).count());
    // The offset is taken for this very instant, so a change of daylight saving time applies
    // from the moment it happens.
    std::tm local{};
    const long offsetSeconds = localtime_r(&seconds, &local) != nullptr ? local.tm_gmtoff : 0;
    const std::int64_t ticks =
        static_cast<std::int64_t>(kUnixEpochTicks) + sinceEpoch.count() +
        static_cast<std::int64_t>(offsetSeconds) * static_cast<std::int64_t>(kTicksPerSecond);
    return ticks > 0 ? static_cast<Ticks>(ticks) : 0;
}

}  // namespace sl
