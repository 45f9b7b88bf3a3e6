/*
 * Folds the reports of many campaigns run with one setup into figures per level, and writes them
 * as JSON, CSV or a text table. mergeReports checks that the reports belong together, sets aside
 * the runs that stopped, and gathers one value per run for each figure of a level. Spread::of and
 * Proportion::of then reduce those values, so the merged report keeps summaries, summed offer
 * counts and the deaths, but not the separate runs. The writers only read that result. toJson and
 * writeTable divide by the number of seeds, which mergeReports never leaves at zero in a report it
 * returns.
 */
#include "session/sim/ReportMerge.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string_view>

namespace sl::sim {

namespace {

using Json = nlohmann::ordered_json;

Json spreadJson(const Spread& s) {
    return Json{{"mean", s.mean}, {"deviation", s.deviation}, {"min", s.min},
                {"max", s.max},   {"median", s.median},       {"p95", s.p95}};
}

// The value at `share` of the sorted `values` by nearest rank.
double rank(const std::vector<double>& sorted, double share) {
    const auto n = static_cast<double>(sorted.size());
    // The rank counts from 1 and is held within 1 to n before it becomes an index. For a share of
    // 0.95, 20 values give rank 19, the second largest, while 10 values give ceil(9.5) = 10, the
    // largest. With fewer than 20 values the p95 is therefore the maximum. The list must not be
    // empty; Spread::of returns before it gets here with none.
    const auto at = static_cast<std::size_t>(std::max(1.0, std::ceil(share * n)));
    return sorted[std::min(at, sorted.size()) - 1];
}

// The first setting in which two setups differ, for the message.
std::string difference(const CampaignSetup& a, const CampaignSetup& b) {
    // The message puts b before a: mergeReports passes the first report's setup as a and the one
    // being checked as b, so it reads as "this one against the first". The seed is left out
    // because it is meant to differ.
    if (a.firstLevel != b.firstLevel || a.lastLevel != b.lastLevel)
        return fmt::format("levels {}-{} against {}-{}", b.firstLevel, b.lastLevel, a.firstLevel,
                           a.lastLevel);
    if (a.policy != b.policy) return fmt::format("policy {} against {}", b.policy, a.policy);
    if (a.skill != b.skill) return fmt::format("skill {} against {}", b.skill, a.skill);
    if (a.attempts != b.attempts)
        return fmt::format("{} attempts against {}", b.attempts, a.attempts);
    if (a.fps != b.fps) return fmt::format("fps {} against {}", b.fps, a.fps);
    if (a.input != b.input) return fmt::format("input {} against {}", b.input, a.input);
    // Reached when nothing above differs, so idle is taken to be the difference without a test. A
    // field added to CampaignSetup takes part in its defaulted comparison at once, and needs its
    // own line above this one to be named correctly.
    return fmt::format("idle {} against {}", b.idle, a.idle);
}

}  // namespace

// No values give a default Spread, which keeps the divisions by the count below away from zero.
Spread Spread::of(const std::vector<double>& values) {
    Spread s;
    if (values.empty()) return s;
    double sum = 0.0;
    for (double v : values) sum += v;
    s.mean = sum / static_cast<double>(values.size());
    double squares = 0.0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    // Divides by n, not n - 1: the values are treated as the whole population. {2, 4} gives mean 3
    // and deviation 1, and a single value gives deviation 0.
    s.deviation = std::sqrt(squares / static_cast<double>(values.size()));
    // Sorts a copy, since the caller's values stay in the order of the runs.
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    s.min = sorted.front();
    s.max = sorted.back();
    // An even count has no middle value, so the two around the middle are averaged: {1, 2, 4, 10}
    // gives (2 + 4) / 2 = 3.
    s.median = sorted.size() % 2 == 1
                   ? sorted[sorted.size() / 2]
                   : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2.0;
    s.p95 = rank(sorted, 0.95);
    return s;
}

// Expects successes between 0 and trials; outside that the term under the square root can turn
// negative. Without trials only the two counts are filled in.
Proportion Proportion::of(int successes, int trials) {
    Proportion p{successes, trials};
    if (trials <= 0) return p;
    // Wilson's score interval, z for 95%.
    constexpr double z = 1.959963984540054;
    const double n = trials;
    const double rate = successes / n;
    // The centre is pulled from the plain rate towards one half, more strongly the fewer the
    // trials, so a perfect score still gets a real lower bound. For 10 of 10 the centre is about
    // 0.861 and the half width about 0.139, giving 0.72 to 1.
    const double centre = (rate + z * z / (2 * n)) / (1 + z * z / n);
    const double half =
        z * std::sqrt(rate * (1 - rate) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    p.rate = rate;
    // The bounds are clamped because rounding could carry them just past 0 or 1.
    p.low = std::max(0.0, centre - half);
    p.high = std::min(1.0, centre + half);
    return p;
}

// The pointer leads into this level's own list, so it holds only while that list is unchanged.
// Null is an ordinary answer: a level that no run reached has no figures, and a damage kind is
// listed only where it was met.
const Spread* MergedLevel::figure(std::string_view name) const {
    for (const auto& [n, spread] : figures)
        if (n == name) return &spread;
    return nullptr;
}

std::vector<int> MergedReport::neverWon() const {
    std::vector<int> out;
    // A level that was only ever skipped, or that no run reached, counts as never won too.
    for (const MergedLevel& l : levels)
        if (l.won == 0) out.push_back(l.level);
    return out;
}

std::string MergedReport::toJson() const {
    Json j;
    j["report"] = std::string(kMergedReportKind);
    j["runs"] = seeds.size();
    j["seeds"] = seeds;
    writeSetup(j, setup);
    Json rows = Json::array();
    // winRate is taken over all merged runs, but the first-attempt rate only over those that
    // reached the level. With 10 runs, 6 of them reaching it and 3 winning, winRate is 0.3 while
    // the first-attempt rate divides by 6.
    for (const MergedLevel& l : levels) {
        rows.push_back(
            Json{{"level", l.level},
                 {"played", l.played},
                 {"won", l.won},
                 {"skipped", l.skipped},
                 {"winRate", static_cast<double>(l.won) / static_cast<double>(seeds.size())},
                 {"firstAttemptWon", Json{{"runs", l.firstAttempt.successes},
                                          {"rate", l.firstAttempt.rate},
                                          {"low", l.firstAttempt.low},
                                          {"high", l.firstAttempt.high}}},
                 {"seconds", spreadJson(l.seconds)},
                 {"coinsEarned", spreadJson(l.coinsEarned)}});
        Json& row = rows.back();
        // Figure names become flat keys, so "hits.head" is one key with a dot and not a nested
        // object. A figure named like one of the fixed keys above would overwrite it.
        for (const auto& [name, spread] : l.figures) row[name] = spreadJson(spread);
        Json offers = Json::object();
        for (std::size_t i = 0; i < kOfferNames.size(); ++i)
            offers[std::string(kOfferNames[i])] = Json{{"shown", l.offers[i].shown},
                                                       {"taken", l.offers[i].taken},
                                                       {"declined", l.offers[i].declined}};
        row["offers"] = std::move(offers);
        Json deaths = Json::array();
        for (const MergedDeath& d : l.deaths)
            deaths.push_back(Json{{"seed", d.seed},
                                  {"x", d.place.x},
                                  {"z", d.place.z},
                                  {"seconds", d.place.seconds},
                                  {"enemy", d.place.enemy}});
        row["deathsAt"] = std::move(deaths);
    }
    j["results"] = std::move(rows);
    j["neverWon"] = neverWon();
    Json aborts = Json::array();
    for (const AbortedRun& a : aborted)
        aborts.push_back(Json{{"seed", a.seed}, {"error", a.error}});
    j["aborted"] = std::move(aborts);
    return j.dump(2) + "\n";
}

std::string MergedReport::toCsv() const {
    // The figures every level has, in the order of the first level that has them all.
    std::vector<std::string> names{"seconds", "coinsEarned"};
    // Collects the union over the levels: a figure missing from earlier levels is appended when
    // first met. The damage columns thus depend on the data, and readers should find columns by
    // header, not by position.
    for (const MergedLevel& l : levels)
        for (const auto& [name, spread] : l.figures)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    std::string out =
        "level,played,won,skipped,firstAttemptWon,firstAttemptRate,firstAttemptLow,"
        "firstAttemptHigh";
    for (const std::string& name : names) out += fmt::format(",{0}.mean,{0}.median,{0}.p95", name);
    for (std::string_view offer : kOfferNames)
        out += fmt::format(",{0}Shown,{0}Taken,{0}Declined", offer);
    out += ",deaths\n";
    for (const MergedLevel& l : levels) {
        out += fmt::format("{},{},{},{},{},{:.4f},{:.4f},{:.4f}", l.level, l.played, l.won,
                           l.skipped, l.firstAttempt.successes, l.firstAttempt.rate,
                           l.firstAttempt.low, l.firstAttempt.high);
        for (const std::string& name : names) {
            // The first two names are members of the level rather than entries in its figures, so
            // they are picked out before the lookup.
            const Spread* f = name == "seconds"       ? &l.seconds
                              : name == "coinsEarned" ? &l.coinsEarned
                                                      : l.figure(name);
            const Spread none;
            // A figure this level lacks still fills its three cells from a default Spread, which
            // keeps every row as wide as the header.
            if (!f) f = &none;
            out += fmt::format(",{:.4g},{:.4g},{:.4g}", f->mean, f->median, f->p95);
        }
        for (const OfferCounts& o : l.offers)
            out += fmt::format(",{},{},{}", o.shown, o.taken, o.declined);
        out += fmt::format(",{}\n", l.deaths.size());
    }
    return out;
}

void MergedReport::writeTable(std::ostream& out) const {
    const std::size_t runs = seeds.size();
    out << fmt::format("{} runs, levels {}-{}, policy {}, skill {}, {} attempts, {} fps, {}{}\n",
                       runs, setup.firstLevel, setup.lastLevel, setup.policy, setup.skill,
                       setup.attempts, setup.fps, setup.input, setup.idle ? ", idle" : "");
    constexpr std::string_view kRow =
        "{:>5} {:>8} {:>5} {:>7} {:>6} | {:>13} | {:>7} {:>7} {:>7} {:>7} | {:>6} {:>6} | "
        "{:>5} {:>5} | {:>7} {:>6}\n";
    // Headings and values share one row pattern, which is why the numbers below are turned into
    // text first. This line holds the group titles, and its trailing blanks are trimmed together
    // with the pattern's newline, which is then written again.
    std::string head = fmt::format(kRow, "", "", "", "", "", "first attempt", "time (s)", "", "",
                                   "paused", "deaths", "", "hits", "", "coins", "");
    head.erase(head.find_last_not_of(" \n") + 1);
    out << head << '\n';
    out << fmt::format(kRow, "level", "win rate", "won", "skipped", "played", "won (95%)", "mean",
                       "median", "p95", "mean", "mean", "p95", "acc", "head", "mean", "sd");
    // Reads a figure's mean as 0 when the level lacks it; `times` scales it, 100 turning a ratio
    // into a percentage.
    const auto mean = [](const MergedLevel& l, std::string_view name, double times) {
        const Spread* f = l.figure(name);
        return f ? f->mean * times : 0.0;
    };
    for (const MergedLevel& l : levels) {
        const double rate = 100.0 * static_cast<double>(l.won) / static_cast<double>(runs);
        const Spread* deaths = l.figure("deaths");
        // These three means are over the same runs, so head / hits equals the share of all hits
        // summed: means of 2, 5 and 3 give 20%. The accuracy column differs, being the mean of
        // each run's own ratio, where a run with few shots weighs as much as one with many.
        const double hits =
            mean(l, "hits.head", 1) + mean(l, "hits.body", 1) + mean(l, "hits.limbs", 1);
        out << fmt::format(
            kRow, l.level, fmt::format("{:.0f}%", rate), l.won, l.skipped, l.played,
            fmt::format("{:.0f}% {:.0f}-{:.0f}", 100 * l.firstAttempt.rate,
                        100 * l.firstAttempt.low, 100 * l.firstAttempt.high),
            fmt::format("{:.1f}", l.seconds.mean), fmt::format("{:.1f}", l.seconds.median),
            fmt::format("{:.1f}", l.seconds.p95),
            fmt::format("{:.1f}", mean(l, "pausedSeconds", 1)),
            fmt::format("{:.2f}", deaths ? deaths->mean : 0.0),
            fmt::format("{:.0f}", deaths ? deaths->p95 : 0.0),
            fmt::format("{:.0f}%", mean(l, "accuracy", 100)),
            fmt::format("{:.0f}%", hits > 0 ? 100 * mean(l, "hits.head", 1) / hits : 0.0),
            fmt::format("{:.0f}", l.coinsEarned.mean),
            fmt::format("{:.0f}", l.coinsEarned.deviation));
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
        // Gives the copy the first report's seed, so that the comparison covers every setting
        // except the seed.
        setup.seed = merged.setup.seed;
        if (setup != merged.setup)
            return Error{fmt::format("{}: does not match {}: {}", name, firstName,
                                     difference(merged.setup, report.setup))};
        // Checked before stopped runs are set aside, so a seed may not appear twice even if one of
        // its reports is of a stopped run.
        if (!seen.insert(report.setup.seed).second)
            return Error{fmt::format("{}: seed {} is merged twice", name, report.setup.seed)};
    }
    // Summed in the order of the seeds, so that the sums do not depend on the order given.
    std::vector<const CampaignReport*> runs;
    // The bindings are references, so the pointers kept in runs lead into the caller's vector and
    // stay valid for the whole call. Binding by value would leave them dangling.
    for (const auto& [name, report] : reports) {
        if (report.aborted())
            merged.aborted.push_back({report.setup.seed, report.error});
        else
            runs.push_back(&report);
    }
    if (runs.empty()) return Error{"merge: every report given is of a run that stopped"};
    // The seeds are known to be distinct by now, so the sort has exactly one result. The order
    // also decides the sequence of figures and deaths, not just the rounding of sums.
    std::sort(runs.begin(), runs.end(), [](const CampaignReport* a, const CampaignReport* b) {
        return a->setup.seed < b->setup.seed;
    });
    std::sort(merged.aborted.begin(), merged.aborted.end(),
              [](const AbortedRun& a, const AbortedRun& b) { return a.seed < b.seed; });
    for (const CampaignReport* report : runs) merged.seeds.push_back(report->setup.seed);
    // Levels are matched by index across the runs, which relies on each report holding one entry
    // per level of the shared range, in order.
    for (std::size_t i = 0; i < first.levels.size(); ++i) {
        MergedLevel level;
        level.level = first.levels[i].level;
        std::vector<double> seconds;
        std::vector<double> coins;
        // The figures by name, each with its values over the runs that played the level.
        std::vector<std::pair<std::string, std::vector<double>>> figures;
        // Appends one run's value to the named figure, creating it when new. `played` is the
        // number of earlier runs that played the level. Each name may be added once per run at
        // most, or its values would no longer line up with the runs.
        const auto add = [&](std::string_view name, double value, std::size_t played) {
            auto it = std::find_if(figures.begin(), figures.end(),
                                   [&](const auto& f) { return f.first == name; });
            if (it == figures.end())
                // A kind of damage first met in a later run: 0 in the runs before it.
                it = figures.insert(figures.end(),
                                    {std::string(name), std::vector<double>(played, 0.0)});
            it->second.push_back(value);
        };
        int firstWins = 0;
        for (const CampaignReport* report : runs) {
            const LevelResult& r = report->levels[i];
            // A run that ended before this level adds nothing, so the spreads describe only the
            // runs that reached it.
            if (r.outcome == LevelOutcome::NotPlayed) continue;
            // Taken before the count goes up: it is the length each figure's list has before this
            // run adds its value.
            const std::size_t before = static_cast<std::size_t>(level.played);
            ++level.played;
            if (r.outcome == LevelOutcome::Won) ++level.won;
            if (r.outcome == LevelOutcome::Skipped) ++level.skipped;
            if (r.firstAttemptWon) ++firstWins;
            seconds.push_back(r.seconds);
            coins.push_back(r.coinsEarned);
            add("attempts", r.attempts, before);
            add("deaths", r.deaths, before);
            add("playSeconds", r.playSeconds(), before);
            add("pausedSeconds", r.pausedSeconds, before);
            add("kills", r.kills, before);
            add("shots", r.shots, before);
            for (std::size_t h = 0; h < kHitNames.size(); ++h)
                add(fmt::format("hits.{}", kHitNames[h]), r.hits[h], before);
            // A run that fired no shots counts as accuracy 0 and lowers the mean; it is not left
            // out.
            add("accuracy", r.shots > 0 ? static_cast<double>(r.hitCount()) / r.shots : 0.0,
                before);
            add("healthAtEnd", r.healthAtEnd, before);
            add("healthPacksUsed", r.healthPacksUsed, before);
            for (const DamageByKind& d : r.damageTaken)
                add(fmt::format("damageTaken.{}", d.kind), d.amount, before);
            // A figure still at the old length got no value from this run, so it gets 0. If three
            // runs take 30 from soldiers, 10 from zombies and 15 from soldiers, the lists become
            // {30, 0, 15} and {0, 10, 0}, and both means are over three runs.
            for (auto& [name, values] : figures)
                if (values.size() == before) values.push_back(0.0);  // a kind not met here
            // Offers are plain sums over the runs, not spreads.
            for (std::size_t o = 0; o < level.offers.size(); ++o) {
                level.offers[o].shown += r.offers[o].shown;
                level.offers[o].taken += r.offers[o].taken;
                level.offers[o].declined += r.offers[o].declined;
            }
            // Each death keeps its run's seed, so it can be traced back to the campaign it came
            // from.
            for (const DeathPlace& d : r.deathsAt) level.deaths.push_back({report->setup.seed, d});
        }
        level.firstAttempt = Proportion::of(firstWins, level.played);
        level.seconds = Spread::of(seconds);
        level.coinsEarned = Spread::of(coins);
        for (const auto& [name, values] : figures)
            level.figures.emplace_back(name, Spread::of(values));
        merged.levels.push_back(std::move(level));
    }
    return merged;
}

}  // namespace sl::sim
