/*
 * Turns a command line into one of four jobs: a campaign, a sweep of campaigns over one skill
 * parameter, a merge of report files, or a bake of navigation meshes. For a campaign or a sweep,
 * the options and output paths are checked first, then the content is loaded, and only then is a
 * session opened to play in. Campaign, sweep and merge gather their results in a report object,
 * which writes its table to `out` and gives the text of the JSON and CSV files. Messages about
 * errors go to `err`.
 */
#include "apps/strikeline-sim/SimMain.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "apps/strikeline-sim/OutputFile.hpp"
#include "apps/strikeline-sim/ProgressBar.hpp"
#include "runtime/demo/Demo.hpp"
#include "runtime/navigation/NavMeshCache.hpp"
#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/scene/Content.hpp"
#include "session/Boot.hpp"
#include "session/Session.hpp"
#include "session/sim/Campaign.hpp"
#include "session/sim/ReportMerge.hpp"
#include "session/sim/SweepReport.hpp"

namespace sl::sim {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadInput = 2;

std::optional<int> parseLevel(std::string_view text) {
    int v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end pointer has to be checked
    // as well: "5x" reads as 5 but is refused.
    if (ec != std::errc() || p != text.data() + text.size() || v < 1 || v > kLevelCount)
        return std::nullopt;
    return v;
}

// The "report" field of a file as the simulator writes it (the first field, on its second
// line), read from its first bytes; empty when they are not so.
std::string kindAtTheHeadOf(const std::string& file) {
    constexpr std::string_view kOpening = "{\n  \"report\": \"";
    // The 64 bytes past the opening hold the kind and its closing quote. A longer kind shows no
    // quote within them and gives an empty result.
    std::string head(kOpening.size() + 64, '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cuts off the zeros left over when the file is shorter than the buffer.
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t end = head.find('"', kOpening.size());
    if (!head.starts_with(kOpening) || end == std::string::npos) return {};
    return head.substr(kOpening.size(), end - kOpening.size());
}

// A report file, read only when it is of a report's size.
[[nodiscard]] Result<std::string> readReport(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return Error{fmt::format("{}: no such report file", file)};
    if (!std::filesystem::is_regular_file(file, ec))
        return Error{fmt::format("{}: not a file", file)};
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // When the size cannot be read this test is passed over, and the capped read below still keeps
    // the limit.
    if (!ec && size > kMaxReportBytes) {
        // A sweep of many values outgrows any report: it is named as what it is.
        const std::string kind = kindAtTheHeadOf(file);
        // An empty kind means the opening was not recognised, so the plain message about the size
        // is given instead.
        if (auto other = notOneCampaign(kind, file); other && !kind.empty()) return Error{*other};
        return Error{fmt::format("{}: {} bytes, larger than any report ({} at most)", file, size,
                                 kMaxReportBytes)};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{fmt::format("{}: cannot read it", file)};
    // Read no further than the cap, should the file grow meanwhile.
    std::string text(kMaxReportBytes + 1, '\0');
    // Asking for one byte more than the cap tells a file of exactly the cap from a longer one. A
    // shorter file ends the read early, which sets the stream's fail bit but not its bad bit, so
    // only bad() counts as an error here.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return Error{fmt::format("{}: cannot read it", file)};
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxReportBytes)
        return Error{
            fmt::format("{}: larger than any report ({} bytes at most)", file, kMaxReportBytes)};
    return text;
}

std::string policyHelp() {
    std::string text = "Policies:\n";
    // The list is built from SimPolicy::all(), so a policy added there shows up in the help
    // without a change here.
    for (const SimPolicy& p : SimPolicy::all())
        text += fmt::format("  {:<13} {}\n", p.name, p.summary);
    text +=
        "Skills: novice, regular, expert, or settings of " + game::bot::BotSkill::parameterNames() +
        " (docs/bot.md).\n"
        "Merge: strikeline-sim merge [--json FILE] REPORT.json... prints one table of many runs.\n";
    return text;
}

// Writes what `text()` gives to `file` when one was asked for; false, saying why under the
// option's name, when it cannot be written.
template <class Text>
bool writeOutput(std::string_view option, const std::string& file, Text&& text, std::ostream& err) {
    // The text comes as a callable so that it is built only when a file was asked for.
    if (file.empty()) return true;
    if (Status s = writeWhole(file, text()); !s) {
        err << option << ": " << s.error() << '\n';
        return false;
    }
    return true;
}

// Checks both outputs before it reads a report, and writes nothing until all the reports have been
// read and merged. The first report that cannot be read or parsed ends the merge with status 2.
int runMerge(const std::vector<std::string>& files, const std::string& jsonFile,
             const std::string& csvFile, std::ostream& out, std::ostream& err) {
    for (const auto& [option, output] :
         {std::pair{"--json", &jsonFile}, std::pair{"--csv", &csvFile}}) {
        if (Status s = checkOutput(option, *output); !s) {
            err << s.error() << '\n';
            return kBadInput;
        }
        // Writing over an input would replace the report of a run with the merged one, so each
        // output is compared with each report.
        for (const std::string& file : files)
            if (!output->empty() && sameFile(*output, file)) {
                err << fmt::format("{}: {} is one of the reports merged ({})\n", option, *output,
                                   file);
                return kBadInput;
            }
    }
    if (!jsonFile.empty() && !csvFile.empty() && sameFile(jsonFile, csvFile)) {
        err << fmt::format("--json and --csv name one file: {}\n", jsonFile);
        return kBadInput;
    }
    std::vector<std::pair<std::string, CampaignReport>> reports;
    for (const std::string& file : files) {
        auto text = readReport(file);
        if (!text) {
            err << text.error() << '\n';
            return kBadInput;
        }
        auto report = CampaignReport::fromJson(text.value(), file);
        if (!report) {
            err << report.error() << '\n';
            return kBadInput;
        }
        reports.emplace_back(file, std::move(report).value());
    }
    auto merged = mergeReports(reports);
    if (!merged) {
        err << merged.error() << '\n';
        return kBadInput;
    }
    merged.value().writeTable(out);
    // The two writes are joined by ||, so the CSV is not tried once the JSON has failed.
    if (!writeOutput(
            "--json", jsonFile, [&] { return merged.value().toJson(); }, err) ||
        !writeOutput(
            "--csv", csvFile, [&] { return merged.value().toCsv(); }, err))
        return kFailed;
    return kOk;
}

// A sweep of one skill parameter: NAME=FROM:TO:STEPS.
struct Sweep {
    // The name as BotSkill::set takes it.
    std::string parameter;
    // In the order played, from FROM to TO with both ends included; empty in a default Sweep.
    std::vector<float> values;
};

// Splits the text at the first '=' and then at the colons, works out the values, and tries each of
// them on a skill before returning. Any departure from the form gives the same message, quoting
// the whole text.
Result<Sweep> parseSweep(std::string_view text) {
    const auto bad = [&] {
        return Error{fmt::format(
            "--skill-sweep: \"{}\" is not NAME=FROM:TO:STEPS (2 to 50 steps), e.g. aim=1:8:8",
            text)};
    };
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return bad();
    Sweep sweep{std::string(text.substr(0, equals)), {}};
    std::array<float, 3> numbers{};
    std::string_view rest = text.substr(equals + 1);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t colon = rest.find(':');
        // The first two numbers must be followed by a colon and the last must not be. So "1:8"
        // fails at its second number, which has no colon after it, and "1:8:8:2" fails at its
        // third, which has one.
        if ((colon == std::string_view::npos) != (i == numbers.size() - 1)) return bad();
        const std::string_view item = rest.substr(0, colon);
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), numbers[i]);
        // from_chars accepts "inf" and "nan" as floats, so finiteness is tested separately.
        if (ec != std::errc() || end != item.data() + item.size() || !std::isfinite(numbers[i]))
            return bad();
        if (colon != std::string_view::npos) rest.remove_prefix(colon + 1);
    }
    const float steps = numbers[2];
    // The lower bound also keeps steps - 1, the divisor below, from being zero.
    if (steps < 2 || steps > 50 || steps != std::floor(steps)) return bad();
    // Spaces the values evenly: 1:2:5 gives 1 + 1 * i / 4, which is 1, 1.25, 1.5, 1.75 and 2. A
    // FROM above TO runs downwards.
    for (int i = 0; i < static_cast<int>(steps); ++i)
        sweep.values.push_back(numbers[0] + (numbers[1] - numbers[0]) * i / (steps - 1));
    // A name or value that BotSkill refuses is found here, before any campaign has been played.
    // runSweep relies on this when it ignores the result of set.
    game::bot::BotSkill probe;
    for (const float v : sweep.values)
        if (Status s = probe.set(sweep.parameter, v); !s)
            return Error{"--skill-sweep: " + s.error()};
    return sweep;
}

// Plays the campaign once for each value of the sweep, each in a session of its own seeded
// alike, and prints a row for each as it ends. A campaign that stopped is named and the sweep
// goes on; its entry in the JSON says why.
int runSweep(const Content& content, const CampaignOptions& base, const Sweep& sweep,
             const std::string& navCache, const std::string& jsonFile, const std::string& csvFile,
             bool quiet, std::ostream& out, std::ostream& err) {
    SweepReport report{sweep.parameter, base.setup, {}};
    if (!quiet) report.writeTableHead(out);
    int status = kOk;
    for (const float value : sweep.values) {
        // Each value starts from a fresh copy of the base options, so nothing set for one campaign
        // carries over to the next.
        CampaignOptions options = base;
        (void)options.skill.set(sweep.parameter, value);
        // The skill's text is extended along with the parsed skill, so that the setup describes
        // what was played: "novice" swept at aim 3 becomes "novice,aim=3".
        options.setup.skill = fmt::format("{},{}={}", base.setup.skill, sweep.parameter, value);
        auto session = session::Session::open(content, std::nullopt, nullptr, base.setup.seed);
        // A session that does not open ends the sweep at once, before the JSON and CSV are
        // written; a campaign that stops does not.
        if (!session) {
            err << session.error() << '\n';
            return kFailed;
        }
        // The cache is reached through the runtime, so each new session needs its folder set, and
        // set before its campaign runs.
        if (!navCache.empty()) NavMeshCache::of(session.value()->runtime()).folder = navCache;
        Campaign campaign(*session.value(), options);
        report.campaigns.push_back({value, campaign.run()});
        // This reference points into the vector and holds only until the next push_back, so it is
        // not kept past this turn of the loop.
        const SweepCampaign& played = report.campaigns.back();
        if (played.report.aborted()) {
            err << fmt::format("{}={}: the campaign stopped: {}\n", sweep.parameter, value,
                               played.report.error);
            status = kFailed;
        }
        if (!quiet) report.writeTableRow(out, played);
    }
    if (!writeOutput(
            "--json", jsonFile, [&] { return report.toJson(); }, err))
        status = kFailed;
    if (!writeOutput(
            "--csv", csvFile, [&] { return report.toCsv(); }, err))
        status = kFailed;
    return status;
}

// Walks the object and its descendants depth first, adding to the caller's counts. The counts are
// never reset here, so one pair can run on over many scenes. Whether an object or surface is
// active is not asked, which is how those switched off are baked too.
void bakeSurfaces(const GameObject& object, int& surfaces, int& failed) {
    for (const auto& c : object.components())
        if (auto* surface = dynamic_cast<NavMeshSurface*>(c.get())) {
            ++surfaces;
            if (!surface->bake()) ++failed;
        }
    for (const auto& child : object.children()) bakeSurfaces(*child, surfaces, failed);
}

// Every scene of the build is loaded in turn and every navigation surface in it, switched on
// or not, has its mesh put in the folder: what the build runs so that no run builds one.
int runBake(const std::string& folder, const std::string& contentDir, std::ostream& out,
            std::ostream& err) {
    const std::filesystem::path dir =
        contentDir.empty() ? sl::defaultContentDir() : std::filesystem::path(contentDir);
    auto content = session::loadGameContent(dir);
    if (!content) {
        err << content.error() << '\n';
        return kBadInput;
    }
    auto session = session::Session::open(content.value(), std::nullopt, nullptr, 0);
    if (!session) {
        err << session.error() << '\n';
        return kFailed;
    }
    Runtime& rt = session.value()->runtime();
    NavMeshCache& cache = NavMeshCache::of(rt);
    // Set before the first scene is loaded, so that no surface is baked without the folder known.
    cache.folder = folder;
    int surfaces = 0;
    int failed = 0;
    for (std::size_t i = 0; i < content.value().catalogue.size(); ++i) {
        rt.loadScene(static_cast<int>(i));
        session.value()->frame(30);
        if (const Scene* scene = rt.activeScene())
            for (const auto& root : scene->roots()) bakeSurfaces(*root, surfaces, failed);
    }
    // The counts below say only how many surfaces there were; the log's lines about meshes are
    // passed on so that whoever runs the build sees them.
    for (const std::string& line : session.value()->log().lines())
        if (line.starts_with("NavMesh")) err << line << '\n';
    out << fmt::format("{} navigation surfaces in {}: {} meshes built, {} already there\n",
                       surfaces, folder, cache.built(), cache.fromFolder());
    // One failed surface is enough for status 1, but the walk does not stop at it, so the others
    // are still baked.
    return failed == 0 ? kOk : kFailed;
}

}  // namespace

// Without a dash, substr(0, npos) takes the whole text and the one level serves as both ends: "7"
// gives 7 and 7, "3-10" gives 3 and 10. "3-" and "-5" leave an empty side, which parseLevel
// refuses, and "10-3" is refused for its order.
std::optional<std::pair<int, int>> parseLevelRange(std::string_view text) {
    const auto dash = text.find('-');
    const auto first = parseLevel(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : parseLevel(text.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    return std::pair{*first, *last};
}

int simMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Plays a campaign of the game headless with the bot and reports how it went."};
    // CLI11 binds the options to these variables by reference and fills them in during parse, so
    // they must still be alive then. The values they start with are the defaults that stay when an
    // option is not given.
    CampaignSetup setup;
    std::string levels = "1-25";
    std::string jsonFile;
    std::string csvFile;
    std::string contentDir;
    std::string recordFile;
    std::string traceFile;
    std::string navCache;
    std::string sweepText;
    bool quiet = false;
    // Kept as text so that the parse further down can refuse a sign, a trailing character or too
    // large a number with a message of its own.
    std::string seed = "1";
    app.add_option("--seed", seed, "the seed of the whole run, 0 or more (default 1)");
    app.add_option("--levels", levels,
                   "the levels played, A-B or A; those before A count as unlocked (default 1-25)");
    app.add_option("--policy", setup.policy, "how videos and the shop are used (default: default)");
    app.add_option("--skill", setup.skill,
                   "the bot's skill: a preset (novice, regular, expert), name=value settings "
                   "(reaction=0.45,aim=6) or a preset and settings (novice,head=0.5); default "
                   "regular");
    app.add_option("--json", jsonFile, "also write the report as JSON to this file");
    app.add_option("--csv", csvFile, "also write the levels as CSV to this file");
    app.add_option("--attempts", setup.attempts, "tries per level (default 3)")
        ->check(CLI::Range(1, kMostAttempts));
    app.add_flag("--idle", setup.idle, "the bot stands still and does nothing");
    app.add_option("--input", setup.input,
                   "touch: the bot plays on the touch rig as on a phone; desktop: keys and the "
                   "mouse (default touch)")
        ->check(CLI::IsMember({"touch", "desktop"}));
    app.add_option("--fps", setup.fps, "frames per simulated second (default 30)")
        ->check(CLI::Range(kFewestFps, kMostFps));
    app.add_option("--content", contentDir, "content folder (default: the project's content/)");
    app.add_flag("--quiet", quiet, "no table and no progress bar");
    app.add_option("--record", recordFile, "write the session as a demo (one level only)");
    app.add_option("--trace", traceFile,
                   "write what the bot sees and does, a line a second of play, to this file");
    app.add_option("--nav-cache", navCache,
                   "keep the levels' navigation meshes in this folder: built by the first run, "
                   "read by the later ones (default: the meshes the build baked)");
    app.add_option("--skill-sweep", sweepText,
                   "one campaign for each value of a skill parameter, NAME=FROM:TO:STEPS (e.g. "
                   "aim=1:8:8), over the --skill; a table of them, --json every campaign's "
                   "report, --csv one row a value and level");
    CLI::App* bake = app.add_subcommand(
        "bake-nav", "put the content's navigation meshes in a folder (the build does this)");
    std::string bakeFolder;
    std::string bakeContent;
    bake->add_option("FOLDER", bakeFolder, "where the meshes go")->required();
    bake->add_option("--content", bakeContent, "content folder (default: the project's content/)");
    CLI::App* merge = app.add_subcommand("merge", "merge JSON reports of runs into one table");
    std::vector<std::string> mergeFiles;
    // The subcommand's options are separate from the main ones of the same name, so they fill
    // variables of their own.
    std::string mergeJson;
    std::string mergeCsv;
    merge->add_option("REPORT", mergeFiles, "JSON reports of strikeline-sim")->required();
    merge->add_option("--json", mergeJson, "also write the merged report as JSON to this file");
    merge->add_option("--csv", mergeCsv, "also write the merged levels as CSV to this file");
    app.footer(policyHelp());
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        // exit prints the message, but the code it returns is CLI11's own, so it is dropped in
        // favour of kBadInput.
        app.exit(e, out, err);
        return kBadInput;
    }
    // The subcommands return here, so the checks on the campaign's options below do not apply to
    // them.
    if (merge->parsed()) return runMerge(mergeFiles, mergeJson, mergeCsv, out, err);
    if (bake->parsed()) return runBake(bakeFolder, bakeContent, out, err);

    const auto [seedEnd, seedError] =
        std::from_chars(seed.data(), seed.data() + seed.size(), setup.seed);
    // A number past the range sets the error, while text such as "12x" parses but stops short of
    // the end; both are refused.
    if (seedError != std::errc() || seedEnd != seed.data() + seed.size()) {
        err << fmt::format("--seed: \"{}\" is not a whole number from 0 to 2^64-1\n", seed);
        return kBadInput;
    }
    const auto range = parseLevelRange(levels);
    if (!range) {
        err << fmt::format("--levels: \"{}\" is not a level range A-B within 1-{}\n", levels,
                           kLevelCount);
        return kBadInput;
    }
    std::tie(setup.firstLevel, setup.lastLevel) = *range;
    CampaignOptions options;
    const auto policy = SimPolicy::named(setup.policy);
    if (!policy) {
        err << fmt::format("--policy: no policy \"{}\" (see --help)\n", setup.policy);
        return kBadInput;
    }
    options.policy = *policy;
    auto skill = game::bot::BotSkill::parse(setup.skill);
    if (!skill) {
        err << "--skill: " << skill.error() << '\n';
        return kBadInput;
    }
    options.skill = skill.value();
    // Starts as an empty sweep so that there is a value to hold. Whether a sweep was asked for is
    // told by sweepText, not by this.
    Result<Sweep> sweep = Sweep{};
    if (!sweepText.empty()) {
        sweep = parseSweep(sweepText);
        if (!sweep) {
            err << sweep.error() << '\n';
            return kBadInput;
        }
        if (!recordFile.empty()) {
            err << "--skill-sweep does not take --record: a demo holds one campaign\n";
            return kBadInput;
        }
        if (!traceFile.empty()) {
            err << "--skill-sweep does not take --trace: a trace follows one campaign\n";
            return kBadInput;
        }
    }
    if (!recordFile.empty() && setup.firstLevel != setup.lastLevel) {
        err << "--record: a demo holds one level: give --levels A\n";
        return kBadInput;
    }
    // Copied only once the seed and the levels have been filled in; a later change to `setup`
    // would not reach the campaign. The skill travels twice, as the text given here and as the
    // parsed settings above.
    options.setup = setup;
    options.record = !recordFile.empty();
    options.trace = !traceFile.empty();
    // What the run writes is checked before it plays, not found unwritable at its end; no two
    // outputs may be one file.
    const std::array<std::pair<const char*, const std::string*>, 4> outputs = {{
        {"--csv", &csvFile},
        {"--json", &jsonFile},
        {"--record", &recordFile},
        {"--trace", &traceFile},
    }};
    // Outputs not asked for are empty paths, which checkOutput lets through.
    for (const auto& [option, file] : outputs)
        if (Status s = checkOutput(option, *file); !s) {
            err << s.error() << '\n';
            return kBadInput;
        }
    // Starting j after i compares each pair once, six pairs for the four outputs. Empty paths are
    // left out, since two outputs not asked for would otherwise count as one file.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::string& a = *outputs[i].second;
            const std::string& b = *outputs[j].second;
            if (!a.empty() && !b.empty() && sameFile(a, b)) {
                err << fmt::format("{} and {} name one file: {}\n", outputs[i].first,
                                   outputs[j].first, a);
                return kBadInput;
            }
        }
    std::error_code ec;
    // A folder that does not exist yet is accepted; only something else already at that path is
    // refused.
    if (!navCache.empty() && std::filesystem::exists(navCache, ec) &&
        !std::filesystem::is_directory(navCache, ec)) {
        err << fmt::format("--nav-cache: {} is not a folder\n", navCache);
        return kBadInput;
    }
    // An output that is an existing folder has been refused by now, so this catches the case where
    // neither path exists yet and both name the same place.
    for (const auto& [option, file] : outputs)
        if (!navCache.empty() && !file->empty() && sameFile(*file, navCache)) {
            err << fmt::format("--nav-cache: {} is also an output file\n", navCache);
            return kBadInput;
        }

    const std::filesystem::path dir =
        contentDir.empty() ? sl::defaultContentDir() : std::filesystem::path(contentDir);
    // Loaded after the command line has been checked, so that a mistyped option is refused without
    // the wait. A sweep uses this one content for all its sessions.
    auto content = session::loadGameContent(dir);
    if (!content) {
        err << content.error() << '\n';
        return kBadInput;
    }
    std::string contentVersion;
    // The demo needs this version at the end of the run. Reading it now means that a folder
    // without a readable one is refused before the campaign is played.
    if (options.record) {
        auto version = contentVersionOf(dir);
        if (!version) {
            err << version.error() << '\n';
            return kBadInput;
        }
        contentVersion = version.value();
    }
    // A sweep opens a session for each value, so it leaves before the single session is opened.
    if (!sweepText.empty())
        return runSweep(content.value(), options, sweep.value(), navCache, jsonFile, csvFile, quiet,
                        out, err);
    auto session = session::Session::open(content.value(), std::nullopt, nullptr, setup.seed);
    if (!session) {
        err << session.error() << '\n';
        return kFailed;
    }

    if (!navCache.empty()) NavMeshCache::of(session.value()->runtime()).folder = navCache;

    // The bar is drawn on the error stream, which keeps it out of a table redirected to a file. It
    // needs standard error to be a terminal, because it redraws its line in place.
    ProgressBar bar(err, !quiet && isatty(STDERR_FILENO) == 1, setup.firstLevel, setup.lastLevel);
    // A steady clock is not moved by changes to the system's time, so the difference cannot come
    // out negative.
    const auto started = std::chrono::steady_clock::now();
    Campaign campaign(*session.value(), options);
    CampaignReport report = campaign.run(
        [&](int level, int attempt, double seconds) { bar.show(level, attempt, seconds); });
    // The bar's line is cleared before the table or a message is printed, or they would start on
    // top of it.
    bar.finish();
    // Filled in here, before the table and the files are made from the report.
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!quiet) report.writeTable(out);
    // A campaign that stopped still reports the levels it played, with why it stopped.
    int status = kOk;
    if (report.aborted()) {
        err << "the campaign stopped: " << report.error << '\n';
        status = kFailed;
    }
    // Each of these files is tried even when one before it failed, so one bad path does not cost
    // the other results. The status stays at 1 once anything has failed.
    if (!writeOutput(
            "--json", jsonFile, [&] { return report.toJson(); }, err))
        status = kFailed;
    if (!writeOutput(
            "--csv", csvFile, [&] { return report.toCsv(); }, err))
        status = kFailed;
    // The return type is spelled out so that the lambda hands on a reference; left to deduction,
    // it would return a copy of the whole trace.
    if (!writeOutput(
            "--trace", traceFile, [&]() -> const std::string& { return campaign.trace(); }, err))
        status = kFailed;
    // The demo is taken from the session, not from the report, so it is also written for a
    // campaign that stopped; the status set for that is still returned below.
    if (options.record) {
        auto demo = session.value()->recordedDemo(contentVersion, setup.fps);
        if (!demo) {
            err << "--record: " << demo.error() << '\n';
            return kFailed;
        }
        if (!writeOutput(
                "--record", recordFile, [&] { return demo.value().toText(); }, err))
            return kFailed;
    }
    return status;
}

}  // namespace sl::sim
