/*
 * Turns the command line into either one demo replay or a run of session scripts, and folds the
 * outcomes into the process exit status. The content is loaded once and shared, and the option
 * combinations are checked before a script starts. Scripts go through runScriptFile in the order
 * given with the same RunOptions; one that does not pass does not stop those after it, and the
 * highest outcome decides the status.
 */
#include "apps/strikeline-script/ScriptMain.hpp"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/demo/Demo.hpp"
#include "session/Boot.hpp"
#include "session/script/ScriptHelp.hpp"
#include "session/script/ScriptRunner.hpp"

namespace sl::script {

int scriptMain(int argc, char** argv) {
    CLI::App app{"Runs session scripts headless and deterministic against the game's content."};
    std::string contentDir;
    std::string storeFile;
    int fps = 60;
    bool quiet = false;
    std::vector<std::string> scripts;
    app.add_option("--content", contentDir, "content folder (default: the project's content/)");
    app.add_option("--store", storeFile, "settings store file to use and keep");
    app.add_option("--fps", fps, "frames per second of unscaled time")->check(CLI::Range(1, 10000));
    app.add_flag("--quiet", quiet, "no log echo and no per-script lines");
    std::string recordFile;
    std::string demoFile;
    app.add_option("--record", recordFile,
                   "write the session of the one script given as a demo to this file");
    app.add_option("--demo", demoFile, "replay this demo instead of running scripts");
    app.add_option("SCRIPT", scripts, "session scripts");
    app.footer(std::string(scriptLanguageHelp()));
    // CallForHelp derives from ParseError in CLI11, so it has to be caught first or --help would
    // end as an error. For a real parse error app.exit only prints; its own code is dropped to
    // keep the status within 0, 1 and 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return static_cast<int>(Outcome::Error);
    }

    const std::filesystem::path dir =
        contentDir.empty() ? sl::defaultContentDir() : std::filesystem::path(contentDir);
    auto content = session::loadGameContent(dir);
    if (!content) {
        std::cerr << content.error() << '\n';
        return static_cast<int>(Outcome::Error);
    }
    // Equal emptiness means that neither or both were given, so exactly one source gets past this
    // test.
    if (demoFile.empty() == scripts.empty()) {
        std::cerr << "give either session scripts or --demo FILE\n";
        return static_cast<int>(Outcome::Error);
    }
    // This also turns down --record together with --demo, because a demo leaves scripts empty and
    // its size is then 0, not 1.
    if (!recordFile.empty() && (scripts.size() != 1 || !storeFile.empty())) {
        std::cerr << "--record takes exactly one script and a fresh store (no --store)\n";
        return static_cast<int>(Outcome::Error);
    }
    RunOptions options;
    if (!recordFile.empty() || !demoFile.empty()) {
        auto version = contentVersionOf(dir);
        if (!version.ok()) {
            std::cerr << version.error() << '\n';
            return static_cast<int>(Outcome::Error);
        }
        options.contentVersion = version.value();
        if (!recordFile.empty()) options.recordFile = recordFile;
    }
    if (!demoFile.empty()) {
        options.fps = fps;
        options.quiet = quiet;
        const Outcome o = replayDemoFile(demoFile, content.value(), options.contentVersion, options,
                                         std::cout, std::cerr);
        std::cerr << (o == Outcome::Passed ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
        return static_cast<int>(o);
    }
    if (!storeFile.empty()) {
        // The store sets aside any file that is not a settings database; a folder never is one.
        std::error_code ec;
        // The error_code form does not throw, and a path that does not exist yet gives false, so a
        // new store file can be named.
        if (std::filesystem::is_directory(storeFile, ec)) {
            std::cerr << "--store: " << storeFile << " is a folder, not a settings file\n";
            return static_cast<int>(Outcome::Error);
        }
        options.storeFile = storeFile;
    }
    options.fps = fps;
    options.quiet = quiet;

    int passed = 0;
    int failed = 0;
    Outcome worst = Outcome::Passed;
    for (const std::string& script : scripts) {
        const Outcome o = runScriptFile(script, content.value(), options, std::cout, std::cerr);
        if (o == Outcome::Passed) {
            ++passed;
        } else {
            ++failed;
            // Outcomes rank by number: a Failed (1) followed by an Error (2) ends in 2, and a
            // later Failed does not bring it back down.
            if (static_cast<int>(o) > static_cast<int>(worst)) worst = o;
        }
        if (!quiet)
            std::cerr << script << ": " << (o == Outcome::Passed ? "passed" : "failed") << '\n';
    }
    std::cerr << passed << " passed, " << failed << " failed\n";
    return static_cast<int>(worst);
}

}  // namespace sl::script
