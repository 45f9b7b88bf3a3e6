/*
 * Turns a campaign's results into JSON, CSV and a text table, and reads the JSON back under strict
 * checks. counters() builds the object for one level and, with the per-level fields left out, for
 * the sum that totals() makes; writeJson() puts both after the setup. fromJson() goes the other
 * way: kind and version first, then the setup, then each result against limits taken from that
 * setup. Its field checks go through Reader, which keeps the first fault, so reading can run on
 * until a point where the fault is returned. Writer and reader share the name tables, so renaming
 * an entry changes the format.
 */
#include "session/sim/CampaignReport.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

namespace sl::sim {

namespace {

using Json = nlohmann::ordered_json;

// fromJson() accepts exactly this number. Raise it when fields are added, renamed or dropped, so
// that a report in the former layout is refused for its version and not for some missing field.
constexpr int kReportVersion = 2;

// Searched in both directions: outcomeName() goes from value to text, fromJson() from text to
// value. An outcome without an entry here is written as "?", which fromJson() then rejects as
// unknown.
constexpr std::array<std::pair<LevelOutcome, std::string_view>, 4> kOutcomeNames{{
    {LevelOutcome::Won, "won"},
    {LevelOutcome::Skipped, "skipped"},
    {LevelOutcome::Lost, "lost"},
    {LevelOutcome::NotPlayed, "not played"},
}};

// The counters of a level, by their JSON names: one table for writing, reading and summing.
struct Counter {
    std::string_view name;
    // A pointer to member, so `r.*c.member` reaches the same counter in whichever LevelResult is
    // at hand.
    int LevelResult::*member;
};
// A counter added here is written, summed and read with no further code, but it also becomes a
// required key: Reader::integer() fails on a report that lacks it. "level" is listed only for the
// reading loop; the writing and summing loops pass over it by name, since a sum of level numbers
// means nothing. Raise the array size with the entries.
constexpr std::array<Counter, 12> kCounters{{
    {"attempts", &LevelResult::attempts},
    {"kills", &LevelResult::kills},
    {"headShots", &LevelResult::headShots},
    {"coinsEarned", &LevelResult::coinsEarned},
    {"coinsSpent", &LevelResult::coinsSpent},
    {"ammunitionUsed", &LevelResult::ammunitionUsed},
    {"grenadesThrown", &LevelResult::grenadesThrown},
    {"deaths", &LevelResult::deaths},
    {"offersTaken", &LevelResult::offersTaken},
    {"shots", &LevelResult::shots},
    {"healthPacksUsed", &LevelResult::healthPacksUsed},
    {"level", &LevelResult::level},
}};

// `withLevel` is true for the row of one level and false for the totals, where a level number, a
// first-attempt win, the health at the end and the places of deaths have no meaning as a sum. The
// JSON type keeps insertion order, so the order of the statements is the order of the keys in the
// output.
Json counters(const LevelResult& r, bool withLevel) {
    Json j = Json::object();
    if (withLevel) j["level"] = r.level;
    j["outcome"] = std::string(outcomeName(r.outcome));
    if (withLevel) j["firstAttemptWon"] = r.firstAttemptWon;
    j["seconds"] = r.seconds;
    // Written for whoever reads the JSON; fromJson() does not read it back.
    j["playSeconds"] = r.playSeconds();
    j["pausedSeconds"] = r.pausedSeconds;
    for (const Counter& c : kCounters)
        if (c.name != "level") j[std::string(c.name)] = r.*c.member;
    Json hits = Json::object();
    // hits[i] belongs to kHitNames[i]. readDetails() relies on the same pairing, so the names and
    // the array must keep one order.
    for (std::size_t i = 0; i < kHitNames.size(); ++i) hits[std::string(kHitNames[i])] = r.hits[i];
    j["hits"] = std::move(hits);
    Json damage = Json::object();
    for (const DamageByKind& d : r.damageTaken) damage[d.kind] = d.amount;
    j["damageTaken"] = std::move(damage);
    if (withLevel) j["healthAtEnd"] = r.healthAtEnd;
    Json offers = Json::object();
    for (std::size_t i = 0; i < kOfferNames.size(); ++i)
        offers[std::string(kOfferNames[i])] = Json{{"shown", r.offers[i].shown},
                                                   {"taken", r.offers[i].taken},
                                                   {"declined", r.offers[i].declined}};
    j["offers"] = std::move(offers);
    if (withLevel) {
        Json deaths = Json::array();
        for (const DeathPlace& d : r.deathsAt)
            deaths.push_back(
                Json{{"x", d.x}, {"z", d.z}, {"seconds", d.seconds}, {"enemy", d.enemy}});
        j["deathsAt"] = std::move(deaths);
    }
    return j;
}

// Adds `amount` to the damage of `kind`, keeping the order kinds first came in.
void addDamage(std::vector<DamageByKind>& damage, const std::string& kind, double amount) {
    // For example, a level with a=5 followed by one with b=2 and a=3 gives a=8, b=2. The iterator
    // is taken again from insert() because growing the vector invalidates the old one.
    auto it = std::find_if(damage.begin(), damage.end(),
                           [&](const DamageByKind& d) { return d.kind == kind; });
    if (it == damage.end()) it = damage.insert(damage.end(), DamageByKind{kind, 0.0});
    it->amount += amount;
}

// Reads fields of one JSON object, keeping the first problem as a message.
class Reader {
public:
    // Only a reference to `object` is kept, so the parsed document must outlive the Reader.
    // `where` starts each message, as in `run.json: result 2 has no number "kills"`.
    Reader(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}

    // Returns null after recording a fault when the key is missing or of the wrong type; the
    // pointer otherwise points into the document.
    const Json* field(std::string_view name, Json::value_t kind) {
        const auto it = object_.find(std::string(name));
        const bool numberWanted = kind == Json::value_t::number_float;
        // The exact type alone would be too strict. The parser stores 5 as an unsigned integer,
        // which is neither number_integer nor number_float, so an integer is accepted in either
        // signedness, and where a float is wanted, any number will do.
        const bool fits = it != object_.end() &&
                          (it->type() == kind || (numberWanted && it->is_number()) ||
                           (kind == Json::value_t::number_integer && it->is_number_integer()));
        if (!fits) {
            fail(fmt::format("{} has no {} \"{}\"", where_, kindName(kind), name));
            return nullptr;
        }
        return &*it;
    }
    // A missing or unfit field gives 0, which looks like a real value: callers must look at
    // `error` before they rely on the result.
    int integer(std::string_view name, int low, int high) {
        const Json* j = field(name, Json::value_t::number_integer);
        return j ? integerIn(*j, name, low, high) : 0;
    }
    // A whole number of `low`..`high` (a number too large for any integer type is out of
    // range too, never cut down to one that fits).
    int integerIn(const Json& j, std::string_view name, int low, int high) {
        // The unsigned case is compared before the conversion to a signed 64-bit value, which
        // could not hold the largest ones. The range check then runs on 64 bits, so 4294967297 is
        // refused and not cut down to 1 by the final cast.
        const bool fits = j.is_number_integer() &&
                          !(j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(high));
        const std::int64_t v = fits ? j.get<std::int64_t>() : 0;
        if (!fits || v < low || v > high) {
            fail(fmt::format("{}: \"{}\" is {}, not in {}..{}", where_, name, j.dump(), low, high));
            return 0;
        }
        return static_cast<int>(v);
    }
    // Seconds: finite, 0 or more and at most `most`.
    double seconds(std::string_view name, double most) {
        const Json* j = field(name, Json::value_t::number_float);
        if (!j) return 0.0;
        const double v = j->get<double>();
        if (!std::isfinite(v) || v < 0.0 || v > most) {
            fail(fmt::format("{}: \"{}\" is {}, not in 0..{}", where_, name, j->dump(), most));
            return 0.0;
        }
        return v;
    }
    std::string text(std::string_view name) {
        const Json* j = field(name, Json::value_t::string);
        return j ? j->get<std::string>() : std::string();
    }
    bool boolean(std::string_view name) {
        const Json* j = field(name, Json::value_t::boolean);
        return j ? j->get<bool>() : false;
    }
    // Later faults are dropped, as they often follow from the first. Passing an empty message
    // changes nothing, which lets a nested Reader's `error` be handed up without a test.
    void fail(std::string message) {
        if (error.empty()) error = std::move(message);
    }

    std::string error;

private:
    static std::string_view kindName(Json::value_t kind) {
        switch (kind) {
            case Json::value_t::string:
                return "text";
            case Json::value_t::boolean:
                return "true/false";
            case Json::value_t::array:
                return "list";
            case Json::value_t::object:
                return "object";
            default:
                return "number";
        }
    }
    const Json& object_;
    std::string where_;
};

// Fits in a 32-bit int, so integerIn() can narrow an accepted count without loss.
constexpr int kMaxCount = 1'000'000'000;
constexpr double kMostDamage = 1e9;

// The nested figures of a level: hits, damage by kind, offers, deaths.
void readDetails(Reader& r, const std::string& where, LevelResult& level) {
    if (const Json* hits = r.field("hits", Json::value_t::object)) {
        Reader h(*hits, where + ": \"hits\"");
        for (std::size_t i = 0; i < kHitNames.size(); ++i)
            level.hits[i] = h.integer(kHitNames[i], 0, kMaxCount);
        r.fail(h.error);
    }
    if (const Json* damage = r.field("damageTaken", Json::value_t::object)) {
        // Unlike hits and offers, the kinds are not a fixed list: whatever non-empty names the
        // report holds are taken, in their order there.
        for (const auto& [kind, amount] : damage->items()) {
            // A value that is not a number becomes -1, so the range check below refuses it with
            // the same message.
            const double v = amount.is_number() ? amount.get<double>() : -1.0;
            if (kind.empty() || !std::isfinite(v) || v < 0.0 || v > kMostDamage) {
                r.fail(
                    fmt::format("{}: \"damageTaken\" of \"{}\" is {}", where, kind, amount.dump()));
                break;
            }
            level.damageTaken.push_back({kind, v});
        }
    }
    if (const Json* offers = r.field("offers", Json::value_t::object)) {
        Reader o(*offers, where + ": \"offers\"");
        for (std::size_t i = 0; i < kOfferNames.size(); ++i) {
            const Json* one = o.field(kOfferNames[i], Json::value_t::object);
            if (!one) break;
            Reader c(*one, fmt::format("{}: offer \"{}\"", where, kOfferNames[i]));
            // The braces evaluate from left to right, so if several of the three are bad, the
            // message names the first.
            level.offers[i] = {c.integer("shown", 0, kMaxCount), c.integer("taken", 0, kMaxCount),
                               c.integer("declined", 0, kMaxCount)};
            o.fail(c.error);
        }
        r.fail(o.error);
    }
    if (const Json* deaths = r.field("deathsAt", Json::value_t::array)) {
        // One death more than the attempts is let through: with 2 attempts, 3 deaths pass and 4
        // are a fault.
        if (static_cast<int>(deaths->size()) > level.attempts + 1)
            r.fail(
                fmt::format("{}: {} deaths in {} attempts", where, deaths->size(), level.attempts));
        for (const Json& d : *deaths) {
            if (!r.error.empty()) break;
            if (!d.is_object()) {
                r.fail(where + ": \"deathsAt\" holds something other than an object");
                break;
            }
            Reader p(d, where + ": a death");
            DeathPlace place;
            // Coordinates may be negative, so they are read as plain numbers and tested only for
            // being finite; seconds() would refuse anything below 0.
            const Json* x = p.field("x", Json::value_t::number_float);
            const Json* z = p.field("z", Json::value_t::number_float);
            place.x = x ? x->get<double>() : 0.0;
            place.z = z ? z->get<double>() : 0.0;
            if (p.error.empty() && (!std::isfinite(place.x) || !std::isfinite(place.z)))
                p.fail(where + ": a death's place is not finite");
            if (p.error.empty()) place.seconds = p.seconds("seconds", kAttemptMostSeconds);
            place.enemy = p.text("enemy");
            r.fail(p.error);
            // A place with a fault is appended too, but it goes no further: the next turn of the
            // loop stops on the error, and fromJson() returns that error instead of the report.
            level.deathsAt.push_back(std::move(place));
        }
    }
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run of the program.
std::string_view outcomeName(LevelOutcome outcome) {
    for (const auto& [o, name] : kOutcomeNames)
        if (o == outcome) return name;
    return "?";
}

// No value means that `kind` is the report of a single campaign; otherwise the result is the full
// message, starting with `name`. The two other known kinds get their own texts, which tell the
// user what to pass instead.
std::optional<std::string> notOneCampaign(std::string_view kind, const std::string& name) {
    if (kind == kCampaignReportKind) return std::nullopt;
    if (kind == kSweepReportKind)
        return name +
               ": a skill sweep, one report for each value, not the report of one campaign: "
               "merge reads the --json of plain runs";
    if (kind == kMergedReportKind)
        return name +
               ": a merged report, not the report of one campaign: merge reads the --json of "
               "plain runs";
    return name + ": not a strikeline-sim report";
}

// Sums times, counters, hits, damage and offers. Outcome, level number, first-attempt win, health
// at the end, places of deaths and purchases keep their defaults in the result, so don't read them
// from it.
LevelResult CampaignReport::totals() const {
    LevelResult t;
    for (const LevelResult& r : levels) {
        t.seconds += r.seconds;
        t.pausedSeconds += r.pausedSeconds;
        for (const Counter& c : kCounters)
            if (c.name != "level") t.*c.member += r.*c.member;
        for (std::size_t i = 0; i < t.hits.size(); ++i) t.hits[i] += r.hits[i];
        for (const DamageByKind& d : r.damageTaken) addDamage(t.damageTaken, d.kind, d.amount);
        for (std::size_t i = 0; i < t.offers.size(); ++i) {
            t.offers[i].shown += r.offers[i].shown;
            t.offers[i].taken += r.offers[i].taken;
            t.offers[i].declined += r.offers[i].declined;
        }
    }
    return t;
}

// Only Won counts; a skipped level does not.
int CampaignReport::won() const {
    return static_cast<int>(std::count_if(levels.begin(), levels.end(), [](const LevelResult& r) {
        return r.outcome == LevelOutcome::Won;
    }));
}

// The seed is not part of this: writeJson() adds it separately. "levels" becomes a list of two
// numbers, so levels 3 to 5 give [3, 5], the pair that fromJson() expects.
void writeSetup(Json& j, const CampaignSetup& setup) {
    j["levels"] = {setup.firstLevel, setup.lastLevel};
    j["policy"] = setup.policy;
    j["skill"] = setup.skill;
    j["attempts"] = setup.attempts;
    j["fps"] = setup.fps;
    j["idle"] = setup.idle;
    j["input"] = setup.input;
}

std::string CampaignReport::toJson() const {
    Json j = Json::object();
    writeJson(j);
    return j.dump(2) + "\n";
}

// Adds its keys to the object the caller passes in. `wallSeconds` is left out, so the JSON does
// not vary with the speed of the machine.
void CampaignReport::writeJson(Json& j) const {
    j["report"] = std::string(kCampaignReportKind);
    j["version"] = kReportVersion;
    j["seed"] = setup.seed;
    writeSetup(j, setup);
    j["simulatedSeconds"] = simulatedSeconds;
    // The key exists only for an aborted campaign. fromJson() matches this: it accepts a missing
    // "error" but not an empty one.
    if (aborted()) j["error"] = error;
    Json results = Json::array();
    for (const LevelResult& r : levels) {
        Json row = counters(r, true);
        row["bought"] = r.bought;
        results.push_back(std::move(row));
    }
    j["results"] = std::move(results);
    Json totalRow = counters(totals(), false);
    // counters() writes an outcome for every row, but a sum has none; the number of levels won
    // takes its place.
    totalRow.erase("outcome");
    totalRow["won"] = won();
    j["totals"] = std::move(totalRow);
}

// `name` only labels the messages. After a fault the setup fields are still read, but a step that
// depends on earlier values runs only while `error` is empty.
Result<CampaignReport> CampaignReport::fromJson(std::string_view text, const std::string& name) {
    // With exceptions off, bad input gives a discarded value, which the next line turns into an
    // Error.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return Error{name + ": not JSON"};
    // Read only when it is a text: value() would throw on a "report" of another type.
    const auto field = j.is_object() ? j.find("report") : j.end();
    const std::string kind =
        field != j.end() && field->is_string() ? field->get<std::string>() : std::string();
    if (auto other = notOneCampaign(kind, name)) return Error{std::move(*other)};
    Reader top(j, name);
    const int version = top.integer("version", 0, 1'000'000);
    // Tested before the other fields, so a report of another version gets this message. If
    // "version" itself is unfit, the fault stays in `top` and is returned further down.
    if (top.error.empty() && version != kReportVersion)
        return Error{fmt::format("{}: a report of version {}, this program reads version {}", name,
                                 version, kReportVersion)};
    CampaignReport report;
    CampaignSetup& s = report.setup;
    if (const Json* seed = top.field("seed", Json::value_t::number_integer)) {
        // Read as unsigned 64-bit because a seed may be above the signed range; the sign is tested
        // first, as a negative number would wrap to a huge one.
        if (seed->is_number_unsigned() || seed->get<std::int64_t>() >= 0)
            s.seed = seed->get<std::uint64_t>();
        else
            top.fail(name + ": \"seed\" is negative");
    }
    if (const Json* range = top.field("levels", Json::value_t::array)) {
        if (range->size() != 2 || !(*range)[0].is_number_integer() ||
            !(*range)[1].is_number_integer()) {
            top.fail(name + ": \"levels\" is not a pair of level numbers");
        } else {
            s.firstLevel = top.integerIn((*range)[0], "levels", 1, kLevelCount);
            s.lastLevel = top.integerIn((*range)[1], "levels", 1, kLevelCount);
            if (top.error.empty() && s.lastLevel < s.firstLevel)
                top.fail(name + ": \"levels\" is not a range of levels");
        }
    }
    s.policy = top.text("policy");
    s.skill = top.text("skill");
    s.attempts = top.integer("attempts", 1, kMostAttempts);
    s.fps = top.integer("fps", kFewestFps, kMostFps);
    s.idle = top.boolean("idle");
    s.input = top.text("input");
    if (top.error.empty() && s.input != "touch" && s.input != "desktop")
        top.fail(fmt::format("{}: \"input\" is \"{}\", not touch or desktop", name, s.input));
    // Levels 3 to 5 give 3, and with 2 attempts the campaign may last up to 3 * 3 = 9 times
    // kAttemptMostSeconds. After a fault in the range this number is meaningless, but then it
    // decides nothing: the time is not read and the function returns before the results are
    // counted.
    const int count = s.lastLevel - s.firstLevel + 1;
    // Every level's attempts and one more (a skip's), each with its menus.
    const double mostSeconds = count * (s.attempts + 1.0) * kAttemptMostSeconds;
    if (top.error.empty()) report.simulatedSeconds = top.seconds("simulatedSeconds", mostSeconds);
    if (j.contains("error")) {
        report.error = top.text("error");
        if (top.error.empty() && report.error.empty()) top.fail(name + ": \"error\" is empty");
    }
    const Json* results = top.field("results", Json::value_t::array);
    // Must come before `results` is used: the pointer is null exactly when its field() call
    // failed, and that leaves an error here.
    if (!top.error.empty()) return Error{top.error};
    if (static_cast<int>(results->size()) != count)
        return Error{fmt::format("{}: {} results for the {} levels {}-{}", name, results->size(),
                                 count, s.firstLevel, s.lastLevel)};
    for (int i = 0; i < count; ++i) {
        const Json& row = (*results)[static_cast<std::size_t>(i)];
        const std::string where = fmt::format("{}: result {}", name, i + 1);
        if (!row.is_object()) return Error{where + " is not an object"};
        Reader r(row, where);
        LevelResult level;
        for (const Counter& c : kCounters) level.*c.member = r.integer(c.name, 0, kMaxCount);
        if (r.error.empty() && level.attempts > s.attempts)
            r.fail(fmt::format("{}: {} attempts of a campaign of {}", where, level.attempts,
                               s.attempts));
        // Depends on the attempts just checked, hence the tests for an error before each use. The
        // paused time is in turn limited by the level's own seconds, so it cannot exceed them.
        const double most = level.attempts * kAttemptMostSeconds;
        if (r.error.empty()) level.seconds = r.seconds("seconds", most);
        if (r.error.empty()) level.pausedSeconds = r.seconds("pausedSeconds", level.seconds);
        level.firstAttemptWon = r.boolean("firstAttemptWon");
        // seconds() serves here as a plain check for a finite number from 0 to the limit; health
        // is not a time.
        if (r.error.empty()) level.healthAtEnd = r.seconds("healthAtEnd", 1e6);
        readDetails(r, where, level);
        const std::string outcome = r.text("outcome");
        const auto named = std::find_if(kOutcomeNames.begin(), kOutcomeNames.end(),
                                        [&](const auto& o) { return o.second == outcome; });
        if (r.error.empty() && named == kOutcomeNames.end())
            r.fail(fmt::format("{}: unknown outcome \"{}\"", where, outcome));
        if (const Json* bought = r.field("bought", Json::value_t::array)) {
            for (const Json& item : *bought) {
                if (!item.is_string()) {
                    r.fail(where + ": \"bought\" holds something other than a text");
                    break;
                }
                level.bought.push_back(item.get<std::string>());
            }
        }
        if (!r.error.empty()) return Error{r.error};
        // `named` can be dereferenced only because of the return above: an outcome that was not
        // found has left an error by then.
        level.outcome = named->first;
        // Results must follow the range without gaps or repeats: for levels 3 to 5, the second
        // result has to be level 4.
        if (level.level != s.firstLevel + i)
            return Error{fmt::format("{} is level {}, expected level {}", where, level.level,
                                     s.firstLevel + i)};
        report.levels.push_back(std::move(level));
    }
    return report;
}

std::string CampaignReport::toCsv() const {
    std::string out =
        "level,outcome,firstAttemptWon,attempts,seconds,playSeconds,pausedSeconds,kills,deaths,"
        "shots,hitsHead,hitsBody,hitsLimbs,accuracy,damageTaken,damageByKind,healthAtEnd,"
        "healthPacksUsed,coinsEarned,coinsSpent,grenadesThrown";
    // Each offer name gives three headings. The rows below write their three counts in the same
    // order, and `offers` runs parallel to kOfferNames, so the columns line up.
    for (std::string_view offer : kOfferNames)
        out += fmt::format(",{0}Shown,{0}Taken,{0}Declined", offer);
    out += '\n';
    for (const LevelResult& r : levels) {
        double damage = 0.0;
        std::string byKind;
        for (const DamageByKind& d : r.damageTaken) {
            damage += d.amount;
            // Kinds are joined by spaces to stay within one CSV column. Each amount is rounded by
            // itself, so the parts may not add up to the total: a at 12.4 and b at 3.4 give "a=12
            // b=3" beside a damageTaken of 16.
            byKind += fmt::format("{}{}={:.0f}", byKind.empty() ? "" : " ", d.kind, d.amount);
        }
        // With 20 shots and a hitCount() of 8 this is 0.400; a level without shots gets 0 and no
        // division by zero.
        const double accuracy = r.shots > 0 ? static_cast<double>(r.hitCount()) / r.shots : 0.0;
        out += fmt::format(
            "{},{},{},{},{:.2f},{:.2f},{:.2f},{},{},{},{},{},{},{:.3f},{:.0f},{},{:.0f},{},{},{},{"
            "}",
            r.level, outcomeName(r.outcome), r.firstAttemptWon ? 1 : 0, r.attempts, r.seconds,
            r.playSeconds(), r.pausedSeconds, r.kills, r.deaths, r.shots, r.hits[0], r.hits[1],
            r.hits[2], accuracy, damage, byKind, r.healthAtEnd, r.healthPacksUsed, r.coinsEarned,
            r.coinsSpent, r.grenadesThrown);
        for (const OfferCounts& o : r.offers)
            out += fmt::format(",{},{},{}", o.shown, o.taken, o.declined);
        out += '\n';
    }
    return out;
}

void CampaignReport::writeTable(std::ostream& out) const {
    // Used for the levels and for the totals alike. Its column widths repeat those of the heading
    // below, so change both together.
    const auto row = [&](std::string_view first, std::string_view outcome, const LevelResult& r) {
        out << fmt::format(
            "{:>5}  {:<10} {:>8} {:>9.1f} {:>6} {:>6} {:>8} {:>8} {:>7} {:>9} {:>7} "
            "{:>7}\n",
            first, outcome, r.attempts, r.seconds, r.kills, r.headShots, r.coinsEarned,
            r.coinsSpent, r.ammunitionUsed, r.grenadesThrown, r.deaths, r.offersTaken);
    };
    out << fmt::format(
        "{:>5}  {:<10} {:>8} {:>9} {:>6} {:>6} {:>8} {:>8} {:>7} {:>9} {:>7} {:>7}\n", "level",
        "outcome", "attempts", "time (s)", "kills", "heads", "earned", "spent", "ammo", "grenades",
        "deaths", "offers");
    for (const LevelResult& r : levels) row(std::to_string(r.level), outcomeName(r.outcome), r);
    // The second number counts the levels in the report, not those of the range in the setup.
    row("total", fmt::format("{}/{} won", won(), levels.size()), totals());
    // 600 simulated seconds in 2 s of wall time give 300. Without a measured wall time the speed
    // is shown as 0.
    const double speed = wallSeconds > 0.0 ? simulatedSeconds / wallSeconds : 0.0;
    out << fmt::format(
        "simulated {:.1f} s in {:.2f} s of wall time: {:.0f} simulated seconds per "
        "wall second\n",
        simulatedSeconds, wallSeconds, speed);
}

}  // namespace sl::sim
