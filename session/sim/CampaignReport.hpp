#pragma once

#include <cstdint>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/LevelModes.hpp"
#include "runtime/core/Result.hpp"

namespace sl::sim {

// The levels of the game, 1 to kLevelCount.
inline constexpr int kLevelCount = game::kLevelCount;
// The longest an attempt may take before the player gives up on it (simulated seconds): longer
// than any level's countdown, so only a stuck level reaches it.
inline constexpr double kAttemptLimitSeconds = 600.0;
// What a campaign may be run with: tries per level and frames per simulated second.
inline constexpr int kMostAttempts = 1000;
inline constexpr int kFewestFps = 10;
inline constexpr int kMostFps = 1000;
// The most simulated seconds an attempt takes with what comes round it: the limit, the answers
// to offers still waiting then, the end panel's button and the level's reload. A report that
// claims more is refused.
inline constexpr double kAttemptMostSeconds = kAttemptLimitSeconds + 300.0;
// The largest report file read (a real one is a few KB).
inline constexpr std::uintmax_t kMaxReportBytes = 1 << 20;

// How a level of a campaign came out.
enum class LevelOutcome {
    Won,        // its completion panel came up
    Skipped,    // lost on every attempt, then completed by the skip button's paid video
    Lost,       // lost on every attempt; the campaign ended there
    NotPlayed,  // the campaign had ended before it
};

std::string_view outcomeName(LevelOutcome outcome);

// One level of a campaign, summed over its attempts.
struct LevelResult {
    int level = 0;
    LevelOutcome outcome = LevelOutcome::NotPlayed;
    int attempts = 0;        // attempts played (a skip's own play is not one)
    double seconds = 0.0;    // simulated seconds in the level scene, every attempt
    int kills = 0;           // kills that paid a reward
    int headShots = 0;       // killing head shots
    int coinsEarned = 0;     // coins the level paid (kills)
    int coinsSpent = 0;      // coins spent in the shop just before the level
    int ammunitionUsed = 0;  // shots fired
    int grenadesThrown = 0;
    int deaths = 0;                   // attempts that ended with the player dead
    int offersTaken = 0;              // in-level video offers accepted
    std::vector<std::string> bought;  // what the shop sold just before the level, in order

    friend bool operator==(const LevelResult&, const LevelResult&) = default;
};

// What a campaign was run with: reports merge only when these agree (except the seed).
struct CampaignSetup {
    std::uint64_t seed = 1;
    int firstLevel = 1;
    int lastLevel = kLevelCount;
    std::string policy = "default";
    std::string skill = "regular";
    int attempts = 3;
    int fps = 30;
    bool idle = false;

    friend bool operator==(const CampaignSetup&, const CampaignSetup&) = default;
};

// Writes the setup but its seed into a report's JSON, in the order reports keep: "levels",
// "policy", "skill", "attempts", "fps", "idle".
void writeSetup(nlohmann::ordered_json& j, const CampaignSetup& setup);

// A whole campaign: one entry per level of the range, in order.
struct CampaignReport {
    CampaignSetup setup;
    std::vector<LevelResult> levels;
    double simulatedSeconds = 0.0;  // the whole session, menus included
    double wallSeconds = 0.0;       // not part of the JSON: it differs from run to run
    // Why the campaign stopped before its last level, when it did (the game failed the
    // player); empty when it ran to the end.
    std::string error;

    [[nodiscard]] bool aborted() const { return !error.empty(); }

    // The levels summed (level 0, outcome of no meaning; `bought` left empty).
    [[nodiscard]] LevelResult totals() const;
    [[nodiscard]] int won() const;

    // The JSON form: the same campaign always gives the same bytes.
    [[nodiscard]] std::string toJson() const;
    // Reads what toJson wrote; `name` names the source in messages. Refused: anything out of
    // what a campaign can give (levels outside 1..kLevelCount, counts or seconds beyond what
    // its attempts can make, numbers that are not finite or do not fit).
    [[nodiscard]] static Result<CampaignReport> fromJson(std::string_view text,
                                                         const std::string& name);

    // The table: one row per level, the totals, then the simulated speed.
    void writeTable(std::ostream& out) const;
};

}  // namespace sl::sim
