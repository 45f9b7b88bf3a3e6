#pragma once

#include <array>
#include <string_view>

#include "game/profile/Keys.hpp"

// The game's modes, each a run of consecutive levels: the one table that every rule about
// modes reads (the main menu's panel on return, the level select's groups and mission infos,
// whether a dead enemy leaves its smoke and scorch mark).
namespace game {

struct LevelMode {
    std::string_view name;  // as the menus and docs/levels.md name it
    int first;              // its levels, first..last
    int last;
    // The stored flag that makes the main menu open this mode's panel after Next to one of its
    // levels; empty: none.
    std::string_view returnFlag;
    // The level select opens first..N from the stored flag of level N (first < N <= last), and
    // a lock picture at the first level's entry opens that first level.
    bool flaggedGroup;
    bool missionInfos;  // the level select shows each level's mission info panel
    bool deathMarks;    // a dead enemy leaves its smoke and scorch mark where it fell
};

inline constexpr std::array<LevelMode, 4> kLevelModes = {{
    {"Elite Mission", 1, 8, keys::kEliteMissionPanel, false, true, false},
    {"Royale Battle", 9, 16, keys::kRoyaleBattlePanel, true, false, false},
    {"Combat Field", 17, 24, keys::kCombatFieldPanel, true, false, true},
    {"TDM", 25, 25, {}, false, false, false},
}};

// The campaign's levels are 1 to kLevelCount; the last is the TDM level.
inline constexpr int kLevelCount = kLevelModes.back().last;
inline constexpr int kTdmLevel = kLevelModes.back().first;

// The mode of `level`; none outside 1..kLevelCount.
constexpr const LevelMode* levelModeOf(int level) {
    for (const LevelMode& mode : kLevelModes)
        if (level >= mode.first && level <= mode.last) return &mode;
    return nullptr;
}

constexpr bool modesFollowOneAnother() {
    int next = 1;
    for (const LevelMode& mode : kLevelModes) {
        if (mode.first != next || mode.last < mode.first) return false;
        next = mode.last + 1;
    }
    return true;
}
static_assert(modesFollowOneAnother(), "the modes cover levels 1.. one after another");

// The stored level flags run from the level after the first flagged group's first to the last
// flagged group's last level.
constexpr bool levelFlagsCoverTheFlaggedGroups() {
    int first = 0, last = 0;
    for (const LevelMode& mode : kLevelModes) {
        if (!mode.flaggedGroup) continue;
        if (first == 0) first = mode.first + 1;
        last = mode.last;
    }
    return first == keys::kFirstFlaggedLevel && last == keys::kLastFlaggedLevel &&
           keys::kLevelFlags.size() == static_cast<std::size_t>(last - first + 1);
}
static_assert(levelFlagsCoverTheFlaggedGroups(),
              "keys::kLevelFlags holds a flag for every level a flagged group can name");

}  // namespace game
