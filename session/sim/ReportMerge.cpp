#include "session/sim/ReportMerge.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

namespace sl::sim {

namespace {

using Json = nlohmann::ordered_json;

Json spreadJson(const Spread& s) {
    return Json{{"mean", s.mean}, {"deviation", s.deviation}, {"min", s.min}, {"max", s.max}};
}

// The first setting in which two setups differ, for the message.
std::string difference(const CampaignSetup& a, const CampaignSetup& b) {
    if (a.firstLevel != b.firstLevel || a.lastLevel != b.lastLevel)
        return fmt::format("levels {}-{} against {}-{}", b.firstLevel, b.lastLevel, a.firstLevel,
                           a.lastLevel);
    if (a.policy != b.policy) return fmt::format("policy {} against {}", b.policy, a.policy);
    if (a.skill != b.skill) return fmt::format("skill {} against {}", b.skill, a.skill);
    if (a.attempts != b.attempts)
        return fmt::format("{} attempts against {}", b.attempts, a.attempts);
    if (a.fps != b.fps) return fmt::format("fps {} against {}", b.fps, a.fps);
    return fmt::format("idle {} against {}", b.idle, a.idle);
}

}  // namespace

Spread Spread::of(const std::vector<double>& values) {
    Spread s;
    if (values.empty()) return s;
    double sum = 0.0;
    for (double v : values) sum += v;
    s.mean = sum / static_cast<double>(values.size());
    double squares = 0.0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    s.deviation = std::sqrt(squares / static_cast<double>(values.size()));
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    s.min = *lo;
    s.max = *hi;
    return s;
}

std::vector<int> MergedReport::neverWon() const {
    std::vector<int> out;
    for (const MergedLevel& l : levels)
        if (l.won == 0) out.push_back(l.level);
    return out;
}

std::string MergedReport::toJson() const {
    Json j;
    j["report"] = "strikeline-sim merged report";
    j["runs"] = seeds.size();
    j["seeds"] = seeds;
    writeSetup(j, setup);
    Json rows = Json::array();
    for (const MergedLevel& l : levels) {
        rows.push_back(
            Json{{"level", l.level},
                 {"played", l.played},
                 {"won", l.won},
                 {"skipped", l.skipped},
                 {"winRate", static_cast<double>(l.won) / static_cast<double>(seeds.size())},
                 {"seconds", spreadJson(l.seconds)},
                 {"coinsEarned", spreadJson(l.coinsEarned)}});
    }
    j["results"] = std::move(rows);
    j["neverWon"] = neverWon();
    Json aborts = Json::array();
    for (const AbortedRun& a : aborted)
        aborts.push_back(Json{{"seed", a.seed}, {"error", a.error}});
    j["aborted"] = std::move(aborts);
    return j.dump(2) + "\n";
}

void MergedReport::writeTable(std::ostream& out) const {
    const std::size_t runs = seeds.size();
    out << fmt::format("{} runs, levels {}-{}, policy {}, skill {}, {} attempts, {} fps{}\n", runs,
                       setup.firstLevel, setup.lastLevel, setup.policy, setup.skill, setup.attempts,
                       setup.fps, setup.idle ? ", idle" : "");
    constexpr std::string_view kRow =
        "{:>5} {:>8} {:>5} {:>7} {:>6} | {:>8} {:>7} {:>7} {:>7} | {:>7} {:>6} {:>6} {:>6}\n";
    std::string head =
        fmt::format(kRow, "", "", "", "", "", "time (s)", "", "", "", "coins", "", "", "");
    head.erase(head.find_last_not_of(" \n") + 1);
    out << head << '\n';
    out << fmt::format(kRow, "level", "win rate", "won", "skipped", "played", "mean", "sd", "min",
                       "max", "mean", "sd", "min", "max");
    for (const MergedLevel& l : levels) {
        const double rate = 100.0 * static_cast<double>(l.won) / static_cast<double>(runs);
        out << fmt::format(
            kRow, l.level, fmt::format("{:.0f}%", rate), l.won, l.skipped, l.played,
            fmt::format("{:.1f}", l.seconds.mean), fmt::format("{:.1f}", l.seconds.deviation),
            fmt::format("{:.1f}", l.seconds.min), fmt::format("{:.1f}", l.seconds.max),
            fmt::format("{:.0f}", l.coinsEarned.mean),
            fmt::format("{:.0f}", l.coinsEarned.deviation),
            fmt::format("{:.0f}", l.coinsEarned.min), fmt::format("{:.0f}", l.coinsEarned.max));
    }
    const std::vector<int> never = neverWon();
    if (never.empty()) {
        out << "every level was won by at least one run\n";
    } else {
        out << "no run won level" << (never.size() > 1 ? "s " : " ");
        for (std::size_t i = 0; i < never.size(); ++i) out << (i ? ", " : "") << never[i];
        out << '\n';
    }
    for (const AbortedRun& a : aborted)
        out << fmt::format("left out: seed {} stopped: {}\n", a.seed, a.error);
}

Result<MergedReport> mergeReports(
    const std::vector<std::pair<std::string, CampaignReport>>& reports) {
    if (reports.empty()) return Error{"merge: no reports given"};
    MergedReport merged;
    const auto& [firstName, first] = reports.front();
    merged.setup = first.setup;
    std::set<std::uint64_t> seen;
    for (const auto& [name, report] : reports) {
        CampaignSetup setup = report.setup;
        setup.seed = merged.setup.seed;
        if (setup != merged.setup)
            return Error{fmt::format("{}: does not match {}: {}", name, firstName,
                                     difference(merged.setup, report.setup))};
        if (!seen.insert(report.setup.seed).second)
            return Error{fmt::format("{}: seed {} is merged twice", name, report.setup.seed)};
    }
    // Summed in the order of the seeds, so that the sums do not depend on the order given.
    std::vector<const CampaignReport*> runs;
    for (const auto& [name, report] : reports) {
        if (report.aborted())
            merged.aborted.push_back({report.setup.seed, report.error});
        else
            runs.push_back(&report);
    }
    if (runs.empty()) return Error{"merge: every report given is of a run that stopped"};
    std::sort(runs.begin(), runs.end(), [](const CampaignReport* a, const CampaignReport* b) {
        return a->setup.seed < b->setup.seed;
    });
    std::sort(merged.aborted.begin(), merged.aborted.end(),
              [](const AbortedRun& a, const AbortedRun& b) { return a.seed < b.seed; });
    for (const CampaignReport* report : runs) merged.seeds.push_back(report->setup.seed);
    for (std::size_t i = 0; i < first.levels.size(); ++i) {
        MergedLevel level;
        level.level = first.levels[i].level;
        std::vector<double> seconds;
        std::vector<double> coins;
        for (const CampaignReport* report : runs) {
            const LevelResult& r = report->levels[i];
            if (r.outcome == LevelOutcome::NotPlayed) continue;
            ++level.played;
            if (r.outcome == LevelOutcome::Won) ++level.won;
            if (r.outcome == LevelOutcome::Skipped) ++level.skipped;
            seconds.push_back(r.seconds);
            coins.push_back(r.coinsEarned);
        }
        level.seconds = Spread::of(seconds);
        level.coinsEarned = Spread::of(coins);
        merged.levels.push_back(level);
    }
    return merged;
}

}  // namespace sl::sim
