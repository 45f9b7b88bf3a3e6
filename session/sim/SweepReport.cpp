/*
 * Writes a sweep in three forms: JSON, CSV and a table for the terminal. The JSON and CSV are
 * built in one go from the finished campaigns, while the table is written in pieces, the head
 * first and then a row for each campaign handed in. The per-campaign detail comes from
 * CampaignReport; only the swept value and the layout are added here.
 */
#include "session/sim/SweepReport.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>

namespace sl::sim {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kSweepVersion = 1;

// A value as the command line and the skill text spell it (0.2, not the float's 0.200000003).
double shortest(float value) {
    // Printing a float with "{}" gives the fewest digits that read back as the same float, and
    // parsing those as a double drops the float's tail: 0.2f becomes "0.2", then 0.2.
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

}  // namespace

std::string SweepReport::toJson() const {
    // An ordered_json keeps its keys as they are inserted, so the order of the statements below is
    // the order in the output.
    Json j;
    j["report"] = std::string(kSweepReportKind);
    j["version"] = kSweepVersion;
    j["parameter"] = parameter;
    Json values = Json::array();
    for (const SweepCampaign& c : campaigns) values.push_back(shortest(c.value));
    j["values"] = std::move(values);
    j["seed"] = setup.seed;
    writeSetup(j, setup);
    Json entries = Json::array();
    for (const SweepCampaign& c : campaigns) {
        Json entry = Json::object();
        // Set before writeJson adds the report's own keys, which keeps "value" at the head of the
        // entry.
        entry["value"] = shortest(c.value);
        c.report.writeJson(entry);
        entries.push_back(std::move(entry));
    }
    j["campaigns"] = std::move(entries);
    return j.dump(2) + "\n";
}

std::string SweepReport::toCsv() const {
    std::string csv =
        "value,level,outcome,firstAttemptWon,attempts,deaths,playSeconds,shots,"
        "hitsHead,hitsBody,hitsLimbs\n";
    for (const SweepCampaign& c : campaigns)
        for (const LevelResult& r : c.report.levels)
            csv += fmt::format("{},{},{},{},{},{},{:.2f},{},{},{},{}\n", c.value, r.level,
                               outcomeName(r.outcome), r.firstAttemptWon ? 1 : 0, r.attempts,
                               r.deaths, r.playSeconds(), r.shots, r.hits[0], r.hits[1], r.hits[2]);
    return csv;
}

void SweepReport::writeTableHead(std::ostream& out) const {
    out << fmt::format("{} over {}, levels {}-{}, seed {}, policy {}, {}\n", parameter, setup.skill,
                       setup.firstLevel, setup.lastLevel, setup.seed, setup.policy, setup.input);
    // These widths must agree with writeTableRow, where the two percentages are one narrower to
    // leave room for their "%" sign.
    out << fmt::format("{:>10} {:>6} {:>14} {:>7} {:>12} {:>9} {:>6}\n", parameter, "won",
                       "first attempt", "deaths", "play (s)", "accuracy", "heads");
}

void SweepReport::writeTableRow(std::ostream& out, const SweepCampaign& campaign) const {
    const CampaignReport& report = campaign.report;
    const LevelResult t = report.totals();
    // Counts levels won at the first attempt, each flag adding 0 or 1.
    int firstWins = 0;
    for (const LevelResult& r : report.levels) firstWins += r.firstAttemptWon;
    const int hits = t.hitCount();
    // Accuracy is hits over shots and heads is head hits over hits: 40 shots, 30 hits and 12 heads
    // give 75% and 40%. With no shots or no hits the share is written as 0 rather than divided by
    // zero.
    out << fmt::format("{:>10.3g} {:>6} {:>14} {:>7} {:>12.1f} {:>8.0f}% {:>5.0f}%\n",
                       campaign.value, report.won(), firstWins, t.deaths, t.playSeconds(),
                       t.shots > 0 ? 100.0 * hits / t.shots : 0.0,
                       hits > 0 ? 100.0 * t.hits[0] / hits : 0.0);
}

}  // namespace sl::sim
