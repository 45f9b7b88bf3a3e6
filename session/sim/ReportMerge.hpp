#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Result.hpp"
#include "session/sim/CampaignReport.hpp"

namespace sl::sim {

// A figure over the runs: its mean, standard deviation (of the population), range, median and
// 95th percentile (nearest rank).
struct Spread {
    double mean = 0.0;
    double deviation = 0.0;
    double min = 0.0;
    double max = 0.0;
    double median = 0.0;
    double p95 = 0.0;

    [[nodiscard]] static Spread of(const std::vector<double>& values);
};

// A share of `trials` with its Wilson score interval at 95%.
struct Proportion {
    int successes = 0;
    int trials = 0;
    double rate = 0.0;
    double low = 0.0;
    double high = 0.0;

    [[nodiscard]] static Proportion of(int successes, int trials);
};

// A death of one run, with the run's seed.
struct MergedDeath {
    std::uint64_t seed = 0;
    DeathPlace place;
};

// One level over every run of a merge.
struct MergedLevel {
    int level = 0;
    int played = 0;  // runs that reached it
    int won = 0;
    int skipped = 0;
    Proportion firstAttempt;  // won at the first attempt, of the runs that played it
    Spread seconds;           // over the runs that played it
    Spread coinsEarned;
    // Further figures over the runs that played it, by name ("deaths", "playSeconds", ...).
    std::vector<std::pair<std::string, Spread>> figures;
    std::array<OfferCounts, 3> offers{};  // summed
    std::vector<MergedDeath> deaths;      // by seed, then in order

    [[nodiscard]] const Spread* figure(std::string_view name) const;
};

// A run whose campaign stopped before its end: left out of the figures.
struct AbortedRun {
    std::uint64_t seed = 0;
    std::string error;
};

// The reports of runs that differ only in their seed, level by level. The same reports give
// the same figures and the same JSON in whatever order they are given: they are taken in the
// order of their seeds.
struct MergedReport {
    CampaignSetup setup;               // its seed means nothing here
    std::vector<std::uint64_t> seeds;  // of the runs merged, in increasing order
    std::vector<AbortedRun> aborted;   // by seed
    std::vector<MergedLevel> levels;

    // The levels no run won, in order.
    [[nodiscard]] std::vector<int> neverWon() const;
    [[nodiscard]] std::string toJson() const;
    // One row per level: the first-attempt rate and interval, then each figure's mean, median
    // and 95th percentile.
    [[nodiscard]] std::string toCsv() const;
    void writeTable(std::ostream& out) const;
};

// Merges named reports; those of aborted runs are named and left out of the figures. Refused
// when there are none but aborted ones, when their setups differ (seed aside), or when a seed
// comes twice.
[[nodiscard]] Result<MergedReport> mergeReports(
    const std::vector<std::pair<std::string, CampaignReport>>& reports);

}  // namespace sl::sim
