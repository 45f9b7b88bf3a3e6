#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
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

// The JSON documents the simulator writes, told apart by their "report" field: one campaign's
// report, a merge of many, and a skill sweep (one campaign's report for each value).
inline constexpr std::string_view kCampaignReportKind = "strikeline-sim report";
inline constexpr std::string_view kMergedReportKind = "strikeline-sim merged report";
inline constexpr std::string_view kSweepReportKind = "strikeline-sim skill sweep";

// Why a document whose "report" field is `kind`, read from `name`, is not the report of one
// campaign (another of the simulator's documents is named as what it is); none when it is one.
[[nodiscard]] std::optional<std::string> notOneCampaign(std::string_view kind,
                                                        const std::string& name);

// How a level of a campaign came out.
enum class LevelOutcome {
    Won,        // its completion panel came up
    Skipped,    // lost on every attempt, then completed by the skip button's paid video
    Lost,       // lost on every attempt; the campaign ended there
    NotPlayed,  // the campaign had ended before it
};

std::string_view outcomeName(LevelOutcome outcome);

// The in-level offers a player answers: the low-health video, the no-bullets video and the
// HUD's skip button.
enum class OfferKind { Health, Ammunition, Skip };
inline constexpr std::array<std::string_view, 3> kOfferNames{"health", "ammunition", "skip"};

// How often an offer of one kind was shown, and how it was answered.
struct OfferCounts {
    int shown = 0;
    int taken = 0;
    int declined = 0;

    friend bool operator==(const OfferCounts&, const OfferCounts&) = default;
};

// Damage the player took from one kind of enemy ("soldier", "zombie", "brute").
struct DamageByKind {
    std::string kind;
    double amount = 0.0;

    friend bool operator==(const DamageByKind&, const DamageByKind&) = default;
};

// Where and when the player died, and the kind of enemy that hurt it last.
struct DeathPlace {
    double x = 0.0;
    double z = 0.0;
    double seconds = 0.0;  // into the attempt
    std::string enemy;     // empty when no enemy had hurt the player

    friend bool operator==(const DeathPlace&, const DeathPlace&) = default;
};

// The parts a hit lands on, in the report's order.
inline constexpr std::array<std::string_view, 3> kHitNames{"head", "body", "limbs"};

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
    int deaths = 0;                         // attempts that ended with the player dead
    int offersTaken = 0;                    // in-level video offers accepted
    std::vector<std::string> bought;        // what the shop sold just before the level, in order
    bool firstAttemptWon = false;           // won at its first attempt
    double pausedSeconds = 0.0;             // of `seconds`, those with the game's time standing
    int shots = 0;                          // rounds the player's guns fired (counted by the guns)
    std::array<int, 3> hits{};              // rounds that landed on an enemy: head, body, limbs
    std::vector<DamageByKind> damageTaken;  // by the kind of enemy, in the order first taken
    double healthAtEnd = 0.0;               // the player's hit points as the last attempt ended
    int healthPacksUsed = 0;
    std::array<OfferCounts, 3> offers{};  // by OfferKind
    std::vector<DeathPlace> deathsAt;     // every death, in order

    [[nodiscard]] double playSeconds() const { return seconds - pausedSeconds; }
    [[nodiscard]] int hitCount() const { return hits[0] + hits[1] + hits[2]; }
    OfferCounts& offer(OfferKind kind) { return offers[static_cast<std::size_t>(kind)]; }
    const OfferCounts& offer(OfferKind kind) const {
        return offers[static_cast<std::size_t>(kind)];
    }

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
    std::string input = "touch";  // "touch": the bot plays on the touch rig; "desktop": keys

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
    // Adds the fields of the JSON form, in its order, to the object `j` (what toJson writes,
    // inside another document).
    void writeJson(nlohmann::ordered_json& j) const;
    // The levels as CSV: a header, then one row per level (deaths as a count).
    [[nodiscard]] std::string toCsv() const;
    // Reads what toJson wrote; `name` names the source in messages. Refused: anything out of
    // what a campaign can give (levels outside 1..kLevelCount, counts or seconds beyond what
    // its attempts can make, numbers that are not finite or do not fit), and the simulator's
    // other documents (a merge, a sweep), named as what they are.
    [[nodiscard]] static Result<CampaignReport> fromJson(std::string_view text,
                                                         const std::string& name);

    // The table: one row per level, the totals, then the simulated speed.
    void writeTable(std::ostream& out) const;
};

}  // namespace sl::sim
