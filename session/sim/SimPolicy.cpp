/*
 * Keeps the named policies in one constant table, which callers either list whole or search by
 * name. Nothing is built at run time and nothing changes the table.
 */
#include "session/sim/SimPolicy.hpp"

#include <algorithm>
#include <array>

namespace sl::sim {

namespace {

// Each row gives its values in SimPolicy's field order, so the two adjacent flags are watchVideos,
// then hostPays, and the last is skipLostLevels. A name must be used once, since the lookup stops
// at the first match.
constexpr std::array<SimPolicy, 6> kPolicies{{
    {"default", "watches videos, the host pays; buys guns; skips a level it cannot win", true, true,
     ShopPlan::Guns, true},
    {"no-videos", "declines every video; buys guns; a level it cannot win ends the campaign", false,
     true, ShopPlan::Guns, false},
    {"failing-host",
     "accepts videos but the host never pays; buys guns; a level it cannot win ends the campaign",
     true, false, ShopPlan::Guns, false},
    {"frugal", "watches videos, the host pays; buys nothing; skips a level it cannot win", true,
     true, ShopPlan::Nothing, true},
    {"supplies",
     "watches videos, the host pays; buys health packs and grenades; skips a level it cannot win",
     true, true, ShopPlan::Supplies, true},
    {"skips-only",
     "declines the in-level videos; buys guns; pays a video only to skip a level it cannot win "
     "(every level is played by every run, for the curve of difficulty)",
     false, true, ShopPlan::Guns, true},
}};

}  // namespace

std::span<const SimPolicy> SimPolicy::all() {
    return kPolicies;
}

// The match is exact, case included. The copy returned stays valid because its text views point at
// string literals.
std::optional<SimPolicy> SimPolicy::named(std::string_view name) {
    const auto it = std::find_if(kPolicies.begin(), kPolicies.end(),
                                 [&](const SimPolicy& p) { return p.name == name; });
    if (it == kPolicies.end()) return std::nullopt;
    return *it;
}

}  // namespace sl::sim
