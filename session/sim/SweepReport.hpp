#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "session/sim/CampaignReport.hpp"

namespace sl::sim {

// One campaign of a sweep: the value the swept parameter had, and the campaign's report (its
// skill is the sweep's with the parameter set, "regular,aim=3").
struct SweepCampaign {
    float value = 0.0f;
    CampaignReport report;
};

// Campaigns alike in everything (the seed too) but the value of one skill parameter.
struct SweepReport {
    std::string parameter;
    CampaignSetup setup;  // what every campaign shares; `skill` is the one the values are set over
    std::vector<SweepCampaign> campaigns;  // in the order of the values

    // The JSON form: the parameter, its values and the setup, then under "campaigns" each
    // campaign's report as a plain run writes it (a stopped one with its "error"), "value"
    // first. The same campaigns always give the same bytes.
    [[nodiscard]] std::string toJson() const;
    // One row per value and level.
    [[nodiscard]] std::string toCsv() const;
    // The table: its title and header, then one row per campaign (written as each ends).
    void writeTableHead(std::ostream& out) const;
    void writeTableRow(std::ostream& out, const SweepCampaign& campaign) const;
};

}  // namespace sl::sim
