/*
 * Words the message for a number field outside its bounds, or gives an empty string when the value
 * fits.
 */
#include "runtime/core/FieldRange.hpp"

#include <fmt/format.h>

namespace sl {

namespace {

std::string describe(const Bounds& b) {
    return b.aboveLow ? fmt::format("above {} and at most {}", b.low, b.high)
                      : fmt::format("from {} to {}", b.low, b.high);
}

}  // namespace

std::string rangeProblem(std::string_view field, int value, const Bounds& bounds) {
    if (bounds.contains(value)) return {};
    return fmt::format("{} is {}: it must be {}", field, value, describe(bounds));
}

std::string rangeProblem(std::string_view field, float value, const Bounds& bounds) {
    // A NaN fails both comparisons in contains, so it is reported like a value out of range.
    if (bounds.contains(value)) return {};
    return fmt::format("{} is {}: it must be {}", field, value, describe(bounds));
}

}  // namespace sl
