#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace sl {

// The values a designer may give a number field: from `low` to `high`, both included, but
// `low` itself refused when `aboveLow` (a rate, a size or a speed that must be positive). A
// value that is not a number is never in range.
struct Bounds {
    double low = 0.0;
    double high = 0.0;
    bool aboveLow = false;

    // Above 0 and at most `high`.
    static constexpr Bounds positive(double high) { return {0.0, high, true}; }
    // From `low` to `high`, both included.
    static constexpr Bounds between(double low, double high) { return {low, high, false}; }

    bool contains(double value) const {
        return (aboveLow ? value > low : value >= low) && value <= high;
    }
};

// "" when `value` lies in `bounds`, else the problem naming the field, as a component's
// check reports it: "damage is -50: it must be above 0 and at most 100000".
std::string rangeProblem(std::string_view field, int value, const Bounds& bounds);
std::string rangeProblem(std::string_view field, float value, const Bounds& bounds);

// One row of a component's table of ranges: a field (by its scene-file name and its member)
// and the values it may take. Declare the table once, beside the component's describe:
//     constexpr sl::FieldRange<Weapon> kRanges[] = {
//         {"damage", &Weapon::damage, sl::Bounds::positive(100000)}, ...};
// and check it in the type's validate: `return sl::outOfRange(w, kRanges);`.
template <class T>
struct FieldRange {
    constexpr FieldRange(std::string_view name, int T::*member, Bounds b)
        : field(name), intMember(member), bounds(b) {}
    constexpr FieldRange(std::string_view name, float T::*member, Bounds b)
        : field(name), floatMember(member), bounds(b) {}

    std::string_view field;
    int T::*intMember = nullptr;
    float T::*floatMember = nullptr;
    Bounds bounds;
};

// "" when every field of `c` lies in its row's bounds, else the first one that does not.
template <class T>
std::string outOfRange(const T& c, std::span<const FieldRange<std::type_identity_t<T>>> ranges) {
    for (const FieldRange<T>& r : ranges) {
        std::string problem = r.intMember ? rangeProblem(r.field, c.*r.intMember, r.bounds)
                                          : rangeProblem(r.field, c.*r.floatMember, r.bounds);
        if (!problem.empty()) return problem;
    }
    return {};
}

}  // namespace sl
