#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/scene/Content.hpp"
#include "session/script/ScriptParser.hpp"

namespace sl::session {
class Session;
}

namespace sl::script {

using session::Session;

// How a script ended; the values are the command's exit statuses.
enum class Outcome {
    Passed = 0,  // every command ran and every expectation held
    Failed = 1,  // an expectation failed (the script stopped there)
    Error = 2,   // a syntax error, a bad value, a name that does not exist, or a store that
                 // cannot be opened or cannot save the session's changes
};

struct RunOptions {
    std::optional<std::filesystem::path> storeFile;  // kept; default: a temporary store
    int fps = 60;                                    // frames per second of unscaled time
    bool quiet = false;                              // no log echo, no per-script line
    // Where to write the script's session as a demo, and the content's version for it.
    std::optional<std::filesystem::path> recordFile;
    std::string contentVersion;
};

// Runs parsed commands against a session. Messages go to `err` as `FILE:LINE: ...`; `print`
// writes to `out`. The desktop client runs the same executor inside its window.
class Executor {
public:
    Executor(Session& session, std::string fileName, int fps, std::ostream& out, std::ostream& err);
    // Runs until the end or the first failure.
    Outcome run(const std::vector<Command>& commands);

private:
    Session& session_;
    std::string fileName_;
    int fps_;
    std::ostream& out_;
    std::ostream& err_;
};

// Parses and runs the text of one script in a fresh session; `fileName` names it in messages.
Outcome runScript(std::string_view text, const std::string& fileName, const Content& content,
                  const RunOptions& options, std::ostream& out, std::ostream& err);

// Parses and runs one script file in a fresh session.
Outcome runScriptFile(const std::filesystem::path& file, const Content& content,
                      const RunOptions& options, std::ostream& out, std::ostream& err);

// Replays the demo `file` in a fresh session over `content` of version `contentVersion`.
// A demo of another version, or one cut short or damaged, is refused before anything runs.
Outcome replayDemoFile(const std::filesystem::path& file, const Content& content,
                       const std::string& contentVersion, const RunOptions& options,
                       std::ostream& out, std::ostream& err);

}  // namespace sl::script
