#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "runtime/platform/Fnv1a.hpp"
#include "tests/sim/SimTestSupport.hpp"

namespace sl::sim::test {
namespace {

TEST(SimCommandLine, BadCommandLinesAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--levels", "0-3"}, "--levels: \"0-3\" is not a level range"},
        {{"--levels", "5-2"}, "--levels: \"5-2\" is not a level range"},
        {{"--levels", "26"}, "--levels: \"26\" is not a level range"},
        {{"--levels", "3-"}, "--levels: \"3-\" is not a level range"},
        {{"--levels", "seven"}, "--levels: \"seven\" is not a level range"},
        {{"--policy", "greedy"}, "--policy: no policy \"greedy\""},
        {{"--skill", "godlike"}, "--skill: no skill \"godlike\""},
        {{"--skill", "reaction=0.01"}, "--skill: skill \"reaction\" is 0.01, not in 0.1..3"},
        {{"--skill", "expert,speed=3"}, "--skill: no skill parameter \"speed\""},
        {{"--input", "mouse"}, "--input"},
        {{"--skill-sweep", "aim=1:8"}, "--skill-sweep: \"aim=1:8\" is not NAME=FROM:TO:STEPS"},
        {{"--skill-sweep", "aim=1:8:1"}, "is not NAME=FROM:TO:STEPS"},
        {{"--skill-sweep", "aim=1:80:3"}, "--skill-sweep: skill \"aim\" is 80, not in 0..45"},
        {{"--skill-sweep", "aim=1:3:3", "--record", "x.demo", "--levels", "2"},
         "--skill-sweep does not take --record"},
        {{"--attempts", "0"}, "--attempts"},
        {{"--fps", "5"}, "--fps"},
        {{"--seed", "-1"}, "--seed"},
        {{"--record", "x.demo", "--levels", "1-2"}, "--record: a demo holds one level"},
        {{"--frobnicate"}, "frobnicate"},
        {{"merge"}, "REPORT"},
    };
    for (const Case& c : cases) {
        const SimRun run = runSim(c.args);
        EXPECT_EQ(run.status, 2) << c.args.front();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args.front() << ": " << run.err;
    }
}

// A sweep plays the campaign once for each value: the table's rows, one a value; its CSV, one
// row a value and level; its JSON, for each value the report a plain run of that skill writes,
// the same bytes on every run.
TEST(SimCommandLine, ASkillSweepPlaysACampaignForEachValue) {
    TempDir dir;
    const std::vector<std::string> args = {"--levels", "7-8",           "--skill",
                                           "expert",   "--skill-sweep", "reaction=0.2:1.2:2"};
    auto first = args;
    first.insert(first.end(), {"--csv", dir.path("sweep.csv"), "--json", dir.path("a.json")});
    const SimRun run = runSim(first);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("reaction over expert, levels 7-8"), std::string::npos) << run.out;
    const std::string csv = dir.read("sweep.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 2 * 2) << csv;
    EXPECT_NE(csv.find("\n0.2,7,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n1.2,8,"), std::string::npos) << csv;

    auto again = args;
    again.insert(again.end(), {"--json", dir.path("b.json"), "--quiet"});
    const SimRun quiet = runSim(again);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    const std::string text = dir.read("a.json");
    EXPECT_EQ(text, dir.read("b.json"));

    const auto sweep = nlohmann::ordered_json::parse(text, nullptr, false);
    ASSERT_TRUE(sweep.is_object()) << text;
    EXPECT_EQ(sweep["report"], "strikeline-sim skill sweep");
    EXPECT_EQ(sweep["parameter"], "reaction");
    EXPECT_EQ(sweep["values"], nlohmann::ordered_json({0.2, 1.2}));
    EXPECT_EQ(sweep["skill"], "expert");
    EXPECT_EQ(sweep["levels"], nlohmann::ordered_json({7, 8}));
    ASSERT_EQ(sweep["campaigns"].size(), 2u) << text;
    for (const auto& [i, value] : {std::pair{0, "0.2"}, std::pair{1, "1.2"}}) {
        nlohmann::ordered_json entry = sweep["campaigns"][i];
        EXPECT_EQ(entry["results"].size(), 2u) << value;
        EXPECT_FALSE(entry.contains("error")) << value;
        // Without its value, the entry is what a plain run of that skill writes, byte for byte.
        entry.erase("value");
        const std::string skill = std::string("expert,reaction=") + value;
        ASSERT_EQ(runSim({"--levels", "7-8", "--skill", skill, "--quiet", "--json",
                          dir.path("plain.json")})
                      .status,
                  0);
        EXPECT_EQ(entry.dump(2) + "\n", dir.read("plain.json")) << value;
    }

    // Not one campaign's report: the merge says so, naming the file.
    const SimRun merged = runSim({"merge", dir.path("a.json")});
    EXPECT_EQ(merged.status, 2);
    EXPECT_NE(merged.err.find(dir.path("a.json") + ": a skill sweep"), std::string::npos)
        << merged.err;
}

TEST(SimCommandLine, HelpNamesThePolicies) {
    const SimRun run = runSim({"--help"});
    EXPECT_EQ(run.status, 0);
    // The names come from the policy table, so a new policy that the help leaves out fails here
    // without a change to the test.
    for (const SimPolicy& p : SimPolicy::all())
        EXPECT_NE(run.out.find(std::string(p.name)), std::string::npos) << p.name;
}

TEST(SimCommandLine, TheSameSeedGivesTheSameReportByteForByte) {
    TempDir dir;
    const std::vector<std::string> args = {"--levels", "6-8", "--seed", "42", "--quiet"};
    auto first = args;
    // The three runs write to different paths, so the comparison would also catch a report that
    // names its own file or cache folder.
    first.insert(first.end(), {"--json", dir.path("a.json")});
    // The second run keeps the levels' navigation meshes, the third reads them back.
    auto second = args;
    second.insert(second.end(), {"--json", dir.path("b.json"), "--nav-cache", dir.path("nav")});
    auto third = args;
    third.insert(third.end(), {"--json", dir.path("c.json"), "--nav-cache", dir.path("nav")});
    ASSERT_EQ(runSim(first).status, 0);
    ASSERT_EQ(runSim(second).status, 0);
    ASSERT_EQ(runSim(third).status, 0);
    const std::string a = dir.read("a.json");
    // TempDir::read returns an empty string for a missing file, and three missing files would
    // compare equal.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, dir.read("b.json"));
    EXPECT_EQ(a, dir.read("c.json"));
    // The table ends with the simulated speed, which the JSON leaves out.
    const SimRun shown = runSim({"--levels", "7"});
    EXPECT_NE(shown.out.find("simulated seconds per wall second"), std::string::npos);
    EXPECT_EQ(shown.err, "") << "a progress bar only on a terminal";
    EXPECT_EQ(a.find("wall"), std::string::npos);
}

// A trace says, a line a second of each attempt, what the bot saw and did, and where the
// player died; it is the same for the same seed, and tracing changes nothing in the report.
TEST(SimCommandLine, ATraceFollowsTheBotWithoutChangingTheCampaign) {
    TempDir dir;
    const std::vector<std::string> args = {"--levels", "8",      "--seed", "3",
                                           "--skill",  "novice", "--quiet"};
    auto plain = args;
    plain.insert(plain.end(), {"--json", dir.path("plain.json")});
    ASSERT_EQ(runSim(plain).status, 0);
    for (const char* name : {"a", "b"}) {
        auto traced = args;
        traced.insert(traced.end(), {"--json", dir.path(std::string(name) + ".json"), "--trace",
                                     dir.path(std::string(name) + ".txt")});
        ASSERT_EQ(runSim(traced).status, 0) << name;
    }
    EXPECT_EQ(dir.read("a.json"), dir.read("plain.json"));
    const std::string trace = dir.read("a.txt");
    EXPECT_EQ(trace, dir.read("b.txt"));
    EXPECT_EQ(trace.rfind("# level 8, attempt 1\n", 0), 0u) << trace.substr(0, 200);
    for (const char* words : {" at ", " health ", " sees ", ": fight soldier "})
        EXPECT_NE(trace.find(words), std::string::npos) << words;
    // Each death in the report is a line of the trace.
    const auto report = CampaignReport::fromJson(dir.read("a.json"), "a.json");
    ASSERT_TRUE(report.ok()) << report.error();
    std::size_t deaths = 0;
    for (std::size_t at = trace.find(" died at "); at != std::string::npos;
         at = trace.find(" died at ", at + 1))
        ++deaths;
    EXPECT_EQ(deaths, report.value().levels.at(0).deathsAt.size());
}

// The bake leaves a mesh for every level, digested from the geometry as play switches the
// level on: a whole campaign on the baked folder builds none (the folder stays as it was) and
// reports what a campaign that builds every mesh reports.
TEST(SimCommandLine, TheBakedMeshesAreTheOnesTheCampaignPlaysOn) {
    TempDir dir;
    const SimRun bake = runSim({"bake-nav", dir.path("baked")});
    ASSERT_EQ(bake.status, 0) << bake.err;
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path("baked")))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> baked = files();
    EXPECT_GE(baked.size(), 25u) << bake.out;
    const std::vector<std::string> args = {"--seed", "3", "--quiet"};
    auto onBake = args;
    onBake.insert(onBake.end(),
                  {"--json", dir.path("baked.json"), "--nav-cache", dir.path("baked")});
    auto building = args;
    building.insert(building.end(),
                    {"--json", dir.path("built.json"), "--nav-cache", dir.path("fresh")});
    ASSERT_EQ(runSim(onBake).status, 0);
    ASSERT_EQ(runSim(building).status, 0);
    EXPECT_EQ(files(), baked);
    EXPECT_EQ(dir.read("baked.json"), dir.read("built.json"));
    EXPECT_FALSE(dir.read("baked.json").empty());
}

// A kept mesh file: its own header (magic, format, key, size, checksum), then Detour's tile.
constexpr std::size_t kKeptHeader = 36;

using Bytes = std::vector<unsigned char>;

Bytes readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The kept file with its tile edited and its size and checksum made to match again, as someone
// who knows the format would craft it.
Bytes crafted(const Bytes& kept, const std::function<void(Bytes&)>& edit) {
    Bytes tile(kept.begin() + kKeptHeader, kept.end());
    edit(tile);
    Bytes out(kept.begin(), kept.begin() + kKeptHeader);
    Fnv1a sum;
    sum.add(std::span<const unsigned char>(tile));
    const std::uint64_t fields[2] = {tile.size(), sum.value()};
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 8; ++i)
            out[20 + 8 * f + i] = static_cast<unsigned char>(fields[f] >> (8 * i));
    out.insert(out.end(), tile.begin(), tile.end());
    return out;
}

int readInt(const Bytes& tile, std::size_t at) {
    int v;
    std::memcpy(&v, tile.data() + at, sizeof v);
    return v;
}

// Sets one of the tile header's numbers: to `value`, or by `delta` from what it was.
std::function<void(Bytes&)> setHeader(std::size_t at, std::optional<int> value, int delta = 0) {
    return [=](Bytes& tile) {
        const int v = value ? *value : readInt(tile, at) + delta;
        std::memcpy(tile.data() + at, &v, sizeof v);
    };
}

// Kept meshes are outside input: whatever a crafted file says (counts that lay the tile out
// past its bytes or short of them, indices past their arrays, another format), the run builds
// the mesh again, replaces the file, and reports exactly what a run without the cache reports.
TEST(SimCommandLine, ACraftedNavigationMeshFileChangesNoReport) {
    TempDir dir;
    const std::vector<std::string> args = {"--levels", "7", "--seed", "5", "--quiet"};
    auto plain = args;
    plain.insert(plain.end(), {"--json", dir.path("plain.json")});
    ASSERT_EQ(runSim(plain).status, 0);
    const std::string expected = dir.read("plain.json");
    ASSERT_FALSE(expected.empty());
    auto cached = args;
    cached.insert(cached.end(),
                  {"--json", dir.path("cached.json"), "--nav-cache", dir.path("nav")});
    ASSERT_EQ(runSim(cached).status, 0);
    std::map<std::filesystem::path, Bytes> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path("nav")))
        kept[entry.path()] = readBytes(entry.path());
    ASSERT_FALSE(kept.empty());

    const std::size_t firstPoly =  // the tile header, then the vertices, then the polygons
        ((sizeof(dtMeshHeader) + 3) & ~std::size_t{3}) +
        12 * static_cast<std::size_t>(readInt(
                 Bytes(kept.begin()->second.begin() + kKeptHeader, kept.begin()->second.end()),
                 offsetof(dtMeshHeader, vertCount)));
    struct Case {
        const char* name;
        std::function<void(Bytes&)> edit;
    };
    const Case cases[] = {
        {"one polygon more", setHeader(offsetof(dtMeshHeader, polyCount), {}, 1)},
        {"a negative polygon count", setHeader(offsetof(dtMeshHeader, polyCount), -1)},
        {"a huge polygon count", setHeader(offsetof(dtMeshHeader, polyCount), 1 << 30)},
        {"one vertex more", setHeader(offsetof(dtMeshHeader, vertCount), {}, 1)},
        {"one vertex less", setHeader(offsetof(dtMeshHeader, vertCount), {}, -1)},
        {"a negative vertex count", setHeader(offsetof(dtMeshHeader, vertCount), -7)},
        {"a negative link count", setHeader(offsetof(dtMeshHeader, maxLinkCount), -1)},
        {"no links", setHeader(offsetof(dtMeshHeader, maxLinkCount), 0)},
        {"too many links", setHeader(offsetof(dtMeshHeader, maxLinkCount), {}, 1000)},
        {"one detail mesh more", setHeader(offsetof(dtMeshHeader, detailMeshCount), {}, 1)},
        {"a negative detail vertex count", setHeader(offsetof(dtMeshHeader, detailVertCount), -1)},
        {"one detail triangle more", setHeader(offsetof(dtMeshHeader, detailTriCount), {}, 1)},
        {"a huge bounding-volume count", setHeader(offsetof(dtMeshHeader, bvNodeCount), 1 << 28)},
        {"an off-mesh connection", setHeader(offsetof(dtMeshHeader, offMeshConCount), 1)},
        {"another magic", setHeader(offsetof(dtMeshHeader, magic), {}, 1)},
        {"another version", setHeader(offsetof(dtMeshHeader, version), {}, 1)},
        {"a polygon's corner past the vertices",
         [&](Bytes& tile) {
             const unsigned short past = 0xfffe;
             std::memcpy(tile.data() + firstPoly + offsetof(dtPoly, verts), &past, sizeof past);
         }},
        {"a polygon's neighbour past the polygons",
         [&](Bytes& tile) {
             const unsigned short past = 0x7ffe;
             std::memcpy(tile.data() + firstPoly + offsetof(dtPoly, neis), &past, sizeof past);
         }},
        {"truncated", [](Bytes& tile) { tile.resize(tile.size() - 4); }},
        {"only its header", [](Bytes& tile) { tile.resize(sizeof(dtMeshHeader)); }},
        {"empty", [](Bytes& tile) { tile.clear(); }},
    };
    for (const Case& c : cases) {
        for (const auto& [file, bytes] : kept) writeBytes(file, crafted(bytes, c.edit));
        auto run = args;
        run.insert(run.end(), {"--json", dir.path("crafted.json"), "--nav-cache", dir.path("nav")});
        ASSERT_EQ(runSim(run).status, 0) << c.name;
        EXPECT_EQ(dir.read("crafted.json"), expected) << c.name;
        for (const auto& [file, bytes] : kept)
            EXPECT_EQ(readBytes(file), bytes) << c.name << ": the mesh was built again and kept";
    }
}

TEST(SimCommandLine, OutputsAndTheCacheAreCheckedBeforeTheFirstLevel) {
    TempDir dir;
    const std::string plain = dir.write("plain", "x");
    std::filesystem::create_directories(dir.path("folder"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--json", dir.path("no/such/dir.json")}, "--json: cannot write"},
        {{"--json", dir.path("folder")}, "--json: " + dir.path("folder") + " is a folder"},
        {{"--record", dir.path("folder"), "--levels", "7"}, "--record: "},
        {{"--json", dir.path("r"), "--record", dir.path("./r"), "--levels", "7"},
         "--json and --record name one file"},
        {{"--json", plain, "--record", dir.path("folder/../plain"), "--levels", "7"},
         "--json and --record name one file"},
        {{"--trace", dir.path("folder")}, "--trace: " + dir.path("folder") + " is a folder"},
        {{"--json", plain, "--trace", dir.path("./plain")}, "--json and --trace name one file"},
        {{"--skill-sweep", "aim=1:8:2", "--trace", dir.path("t")},
         "--skill-sweep does not take --trace"},
        {{"--nav-cache", plain}, "--nav-cache: " + plain + " is not a folder"},
        {{"--nav-cache", dir.path("nav"), "--json", dir.path("nav")}, "is also an output file"},
        // A sweep's outputs alike, before its first campaign.
        {{"--skill-sweep", "aim=1:8:2", "--json", dir.path("folder")},
         "--json: " + dir.path("folder") + " is a folder"},
        {{"--skill-sweep", "aim=1:8:2", "--json", plain, "--csv", dir.path("./plain")},
         "--csv and --json name one file"},
    };
    for (const Case& c : cases) {
        // All 25 levels would be played first if the outputs were looked at only at the end.
        const SimRun run = runSim(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.message << ": " << run.err;
        EXPECT_EQ(run.out, "") << "no level was played: " << c.message;
    }
    EXPECT_EQ(dir.read("plain"), "x");
}

TEST(SimCommandLine, AStoppedCampaignStillWritesItsReportWithWhy) {
    // Content whose main menu hides the button of the first levels' mode.
    TempDir dir;
    std::filesystem::copy(STRIKELINE_CONTENT_DIR, dir.path("content"),
                          std::filesystem::copy_options::recursive);
    const std::string menu = dir.read("content/scenes/MainMenu.json");
    const std::string from = "{\"name\": \"EliteMissionButton\",";
    const auto at = menu.find(from);
    ASSERT_NE(at, std::string::npos);
    std::string hidden = menu;
    hidden.replace(at, from.size(), from + " \"active\": false,");
    dir.write("content/scenes/MainMenu.json", hidden);

    const std::string json = dir.path("r.json");
    const SimRun run =
        runSim({"--content", dir.path("content"), "--levels", "3-4", "--quiet", "--json", json});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the campaign stopped: level 3: "), std::string::npos) << run.err;
    auto report = CampaignReport::fromJson(dir.read("r.json"), json);
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_NE(report.value().error.find("level 3: \"Canvas/MainmenuPanel/EliteMissionButton\""),
              std::string::npos)
        << report.value().error;
    ASSERT_EQ(report.value().levels.size(), 2u);
    EXPECT_EQ(report.value().levels[1].outcome, LevelOutcome::NotPlayed);

    // In a sweep, each value's campaign stops alike; the sweep goes on and its JSON says why
    // for each.
    const SimRun sweep = runSim({"--content", dir.path("content"), "--levels", "3-4", "--quiet",
                                 "--skill-sweep", "aim=1:8:2", "--json", dir.path("s.json")});
    EXPECT_EQ(sweep.status, 1);
    EXPECT_NE(sweep.err.find("aim=8: the campaign stopped: level 3: "), std::string::npos)
        << sweep.err;
    const auto swept = nlohmann::ordered_json::parse(dir.read("s.json"), nullptr, false);
    ASSERT_TRUE(swept.is_object());
    ASSERT_EQ(swept["campaigns"].size(), 2u);
    for (const auto& entry : swept["campaigns"]) {
        EXPECT_EQ(entry["error"], report.value().error);
        EXPECT_EQ(entry["results"].size(), 2u);
    }
}

}  // namespace
}  // namespace sl::sim::test
