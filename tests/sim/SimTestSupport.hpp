/*
 * Runs the simulator inside the test process, at two levels. runSim drives simMain as a command
 * line would and captures its status and both streams, while playCampaign opens a session directly
 * and hands it back with the report, using options that optionsFor can fill. TempDir gives a test
 * a folder for the files such runs read and write. Setup failures are thrown as exceptions, so
 * they end a test instead of passing as results.
 */
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/strikeline-sim/SimMain.hpp"
#include "runtime/scene/Content.hpp"
#include "session/Boot.hpp"
#include "session/Session.hpp"
#include "session/sim/Campaign.hpp"

namespace sl::sim::test {

// The game's content, loaded once for every test of the executable.
inline const Content& content() {
    static const Content loaded = [] {
        auto c = sl::session::loadGameContent(STRIKELINE_CONTENT_DIR);
        if (!c) throw std::runtime_error(c.error());
        return std::move(c).value();
    }();
    return loaded;
}

// A folder of its own for a test's files, removed with it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sl-sim-XXXXXX");
        // mkdtemp overwrites the X's in place, so the path is taken from pattern only after the
        // call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string read(const std::string& name) const {
        // A file that can't be opened reads as "", so comparing two missing files would succeed.
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return path(name);
    }

private:
    std::filesystem::path dir_;
};

struct SimRun {
    int status = 0;
    std::string out;
    std::string err;
};

// strikeline-sim with these arguments, over the project's content unless they name one.
inline SimRun runSim(std::vector<std::string> args) {
    if (std::find(args.begin(), args.end(), "--content") == args.end())
        args.insert(args.begin(), {"--content", STRIKELINE_CONTENT_DIR});
    // The name goes in last to end up first: {"--levels", "7"} becomes strikeline-sim --content
    // DIR --levels 7.
    args.insert(args.begin(), "strikeline-sim");
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change from here until simMain
    // returns.
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out;
    std::ostringstream err;
    SimRun run;
    run.status = simMain(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A campaign of `first`-`last` in a fresh session of `seed`.
struct PlayedCampaign {
    std::unique_ptr<session::Session> session;
    CampaignReport report;
};

inline PlayedCampaign playCampaign(CampaignOptions options,
                                   void (*prepare)(session::Session&) = nullptr) {
    auto session = session::Session::open(content(), std::nullopt, nullptr, options.setup.seed);
    if (!session) throw std::runtime_error(session.error());
    // The hook sees the opened session before the campaign is constructed on it.
    if (prepare) prepare(*session.value());
    Campaign campaign(*session.value(), options);
    CampaignReport report = campaign.run();
    if (report.aborted()) throw std::runtime_error(report.error);
    return {std::move(session).value(), std::move(report)};
}

inline CampaignOptions optionsFor(int first, int last, std::string_view policy = "default") {
    CampaignOptions o;
    o.setup.firstLevel = first;
    o.setup.lastLevel = last;
    o.setup.policy = std::string(policy);
    // The result is dereferenced unchecked, so policy must name an existing one.
    o.policy = *SimPolicy::named(policy);
    o.skill = *game::bot::BotSkill::named("regular");
    return o;
}

}  // namespace sl::sim::test
