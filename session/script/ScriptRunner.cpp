/*
 * Runs scripts and replays demos, each against a session opened for that one run. A script file is
 * read into memory, parsed as a whole, checked against recording if a demo is wanted, and only
 * then given a session, so a script refused early has touched no store. The executor hands the
 * commands one by one to an evaluator and stops at the first that reports a stop. The store is
 * saved before the demo is written, and a demo is written only for a script that passed. Problems
 * go to the error stream as text and to the caller as an outcome.
 */
#include "session/script/ScriptRunner.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <type_traits>
#include <variant>

#include "runtime/demo/Demo.hpp"
#include "runtime/platform/Log.hpp"
#include "session/Session.hpp"
#include "session/script/Evaluator.hpp"

namespace sl::script {

Executor::Executor(Session& session, std::string fileName, int fps, std::ostream& out,
                   std::ostream& err)
    : session_(session), fileName_(std::move(fileName)), fps_(fps), out_(out), err_(err) {}

// One evaluator serves the whole list, and a command that stops the script keeps the later ones
// from running. An empty list passes.
Outcome Executor::run(const std::vector<Command>& commands) {
    Evaluator evaluator(session_, fileName_, fps_, out_);
    for (const Command& c : commands) {
        if (auto stop = evaluator.run(c)) {
            // Conversion helpers already prefix their messages with FILE:LINE.
            const std::string prefix = fmt::format("{}:{}: ", fileName_, c.line);
            if (stop->message.rfind(prefix, 0) == 0)
                err_ << stop->message << '\n';
            else
                err_ << prefix << stop->message << '\n';
            return stop->outcome;
        }
    }
    return Outcome::Passed;
}

namespace {

// Whether a command only feeds input or host call-backs, lets time run or looks.
bool recordable(const Action& action) {
    return std::visit(
        [](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            // This lists what is allowed, so an action type added to the variant but not here is
            // refused when recording.
            return std::is_same_v<A, Launch> || std::is_same_v<A, Frames> ||
                   std::is_same_v<A, Wait> || std::is_same_v<A, Key> ||
                   std::is_same_v<A, Pointer> || std::is_same_v<A, KeyHold> ||
                   std::is_same_v<A, KeyRelease> || std::is_same_v<A, Look> ||
                   std::is_same_v<A, Press> || std::is_same_v<A, Move> ||
                   std::is_same_v<A, Release> || std::is_same_v<A, HostReward> ||
                   std::is_same_v<A, HostSend> || std::is_same_v<A, HostClear> ||
                   std::is_same_v<A, ExpectScene> || std::is_same_v<A, ExpectTimescale> ||
                   std::is_same_v<A, ExpectAudioPaused> || std::is_same_v<A, ExpectStore> ||
                   std::is_same_v<A, ExpectStoreBetween> || std::is_same_v<A, ExpectMember> ||
                   std::is_same_v<A, ExpectMemberBetween> || std::is_same_v<A, ExpectCount> ||
                   std::is_same_v<A, ExpectLog> || std::is_same_v<A, ExpectHost> ||
                   std::is_same_v<A, ExpectHostCount> || std::is_same_v<A, ExpectDevice> ||
                   std::is_same_v<A, PrintMember> || std::is_same_v<A, PrintStore> ||
                   std::is_same_v<A, PrintScene> || std::is_same_v<A, PrintLog> ||
                   std::is_same_v<A, PrintHost>;
        },
        action);
}

}  // namespace

Outcome runScript(std::string_view text, const std::string& fileName, const Content& content,
                  const RunOptions& options, std::ostream& out, std::ostream& err) {
    // The whole text is parsed first, so a syntax error on the last line keeps the first command
    // from running.
    auto commands = parseScript(text, fileName);
    if (!commands) {
        err << commands.error() << '\n';
        return Outcome::Error;
    }
    if (options.recordFile) {
        // A demo holds what comes in through input and the host; commands that act on the game
        // directly would not come again in the replay.
        for (const Command& c : commands.value()) {
            // Each command is checked before the session opens, even one that a run would stop
            // short of.
            if (recordable(c.action)) continue;
            err << fileName << ":" << c.line
                << ": --record: this command acts on the game directly, not through input or "
                   "the host, so a demo cannot hold it\n";
            return Outcome::Error;
        }
    }
    // Declared before the session, which is given a pointer to it: locals are destroyed in reverse
    // order, so the log outlives the session.
    StderrLog echo;
    auto session = Session::open(content, options.storeFile, options.quiet ? nullptr : &echo);
    if (!session) {
        err << fileName << ": " << session.error() << '\n';
        return Outcome::Error;
    }
    if (options.recordFile) session.value()->startRecording();
    Executor executor(*session.value(), fileName, options.fps, out, err);
    Outcome outcome = executor.run(commands.value());
    // Changes that closing the session would lose fail the script, whatever its checks said.
    if (Status saved = session.value()->saveStore(); !saved) {
        err << fileName << ": " << saved.error() << '\n';
        // This replaces Failed as well as Passed, and it also keeps the demo from being written
        // below.
        outcome = Outcome::Error;
    }
    if (options.recordFile && outcome == Outcome::Passed) {
        auto demo = session.value()->recordedDemo(options.contentVersion, options.fps);
        if (!demo.ok()) {
            err << fileName << ": --record: " << demo.error() << '\n';
            return Outcome::Error;
        }
        if (auto written = demo.value().write(*options.recordFile); !written.ok()) {
            err << fileName << ": --record: " << written.error() << '\n';
            return Outcome::Error;
        }
    }
    return outcome;
}

Outcome replayDemoFile(const std::filesystem::path& file, const Content& content,
                       const std::string& contentVersion, const RunOptions& options,
                       std::ostream& out, std::ostream& err) {
    auto demo = Demo::read(file);
    if (!demo.ok()) {
        err << demo.error() << '\n';
        return Outcome::Error;
    }
    // The versions must be equal as text; there is no notion of a compatible one.
    if (demo.value().contentVersion != contentVersion) {
        err << file.string() << ": the demo was recorded with content version "
            << demo.value().contentVersion << ", this content is version " << contentVersion
            << '\n';
        return Outcome::Error;
    }
    if (Status fits = Session::checkDemo(demo.value()); !fits) {
        err << file.string() << ": " << fits.error() << '\n';
        return Outcome::Error;
    }
    StderrLog echo;
    // The store file in the options is not used here: a replay gets no kept store to start from or
    // to change.
    auto session = Session::open(content, std::nullopt, options.quiet ? nullptr : &echo);
    if (!session) {
        err << file.string() << ": " << session.error() << '\n';
        return Outcome::Error;
    }
    if (auto replayed = session.value()->replay(demo.value()); !replayed.ok()) {
        err << file.string() << ": " << replayed.error() << '\n';
        // A replay that does not succeed is the one case here that returns Failed; trouble before
        // or after it is an Error.
        return Outcome::Failed;
    }
    if (Status saved = session.value()->saveStore(); !saved) {
        err << file.string() << ": " << saved.error() << '\n';
        return Outcome::Error;
    }
    out << file.string() << ": replayed " << demo.value().frames << " frames to the recorded end\n";
    return Outcome::Passed;
}

Outcome runScriptFile(const std::filesystem::path& file, const Content& content,
                      const RunOptions& options, std::ostream& out, std::ostream& err) {
    const std::string name = file.string();
    // With an error code the status call reports trouble through ec instead of throwing.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A directory has to be turned away here, since on some platforms opening one as a stream
    // succeeds and only reading fails.
    if (ec || !std::filesystem::is_regular_file(status)) {
        err << name << ": cannot read the script: "
            << (ec ? ec.message() : std::string("not a regular file")) << '\n';
        return Outcome::Error;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // Copying an empty file sets the fail bit on text, not on in, so an empty script passes the
    // check below and is run as empty text.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        err << name << ": cannot read the script\n";
        return Outcome::Error;
    }
    return runScript(text.str(), name, content, options, out, err);
}

}  // namespace sl::script
