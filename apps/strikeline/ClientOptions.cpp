/*
 * Turns the command line into a ClientOptions, or into an exit status when the program should stop
 * at once. CLI11 writes plain values straight into the options and the rest into local variables,
 * which become optional fields once the parse is done. In between, names, click texts and
 * combinations of modes are checked, and a refusal writes one line to stderr and returns status 2.
 * The order of these checks matters, since several of them read option fields that an earlier one
 * has filled.
 */
#include "apps/strikeline/ClientOptions.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>

#include "apps/strikeline/FieldWatch.hpp"
#include "game/menus/LevelSelection.hpp"

namespace sl::client {

namespace {

// "X,Y@FRAME"; nullopt when it does not read as that.
std::optional<ScriptedClick> parseClick(const std::string& text) {
    // One cursor, p, walks the text, and both helpers share it by reference. Each moves it on only
    // when it succeeds, so the pieces must be read in the order they are written.
    ScriptedClick click;
    const char* p = text.data();
    const char* end = p + text.size();
    auto number = [&](int& out) {
        // from_chars reports a number too large for an int as an error, so such a text is refused
        // rather than wrapped. It skips no spaces and takes no plus sign, but a minus is read:
        // "-5,10@1" gives x = -5.
        auto [next, ec] = std::from_chars(p, end, out);
        if (ec != std::errc()) return false;
        p = next;
        return true;
    };
    auto expect = [&](char c) {
        if (p == end || *p != c) return false;
        ++p;
        return true;
    };
    // The || chain runs left to right and stops at the first piece that fails. "640,360@3" gives x
    // 640, y 360 and frame 3 with p at the end; "640,360@3x" leaves p before the x and is refused,
    // as is frame 0.
    if (!number(click.x) || !expect(',') || !number(click.y) || !expect('@') ||
        !number(click.frame) || p != end || click.frame < 1)
        return std::nullopt;
    return click;
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"Strikeline: the game in a window. Without a display, run it with --headless."};
    ClientOptions o;
    std::string content;
    std::string store;
    std::string privacyUrl;
    std::string script;
    std::string screenshot;
    std::vector<std::string> clicks;
    bool version = false;
    bool noVsync = false;
    // Set before the options are declared: CLI11 leaves a bound variable alone when its option is
    // absent, so this text stays unless --age-text replaces it.
    o.ageText = kDefaultAgeText;

    app.add_flag("--version", version, "print the version and exit");
    app.add_option("--content", content, "content folder (default: the project's content/)");
    app.add_option("--store", store,
                   "settings store file (default: $XDG_DATA_HOME/strikeline/settings.db)");
    app.add_option("--width", o.width, "window width in pixels (default 1280)")
        ->check(CLI::Range(160, 16384));
    app.add_option("--height", o.height, "window height in pixels (default 720)")
        ->check(CLI::Range(120, 16384));
    app.add_flag("--fullscreen", o.fullscreen, "fill the screen");
    app.add_flag("--no-vsync", noVsync, "draw as fast as possible instead of at the display rate");
    app.add_flag("--mute", o.mute, "no sound");
    app.add_flag("--headless", o.headless,
                 "no window: run the game for --seconds and report the scenes it reaches");
    // NaN passes every range check, so it is refused first.
    const CLI::Validator finite(
        [](std::string& text) {
            double value = 0.0;
            // isfinite refuses the infinities along with NaN.
            const bool ok = CLI::detail::lexical_cast(text, value) && std::isfinite(value);
            // For a CLI11 validator an empty string means the value passes; any other string is
            // the error shown to the user.
            return ok ? std::string{} : std::string("not a finite number: ").append(text);
        },
        "FINITE");
    app.add_option("--seconds", o.seconds, "headless: how long to run (default 4)")
        ->check(finite)
        ->check(CLI::Range(0.0, 86400.0));
    app.add_flag("--fast", o.fast, "headless: run frames as fast as possible");
    app.add_option("--channel", o.channel,
                   "store channel the host reports: huawei, oppo, vivo or any other name "
                   "(default desktop)");
    app.add_option("--privacy-url", privacyUrl,
                   "privacy-agreement address the host reports (default: the content's)");
    app.add_option("--age-text", o.ageText, "age notice the host reports");
    app.add_flag("--video-fails", o.videoFails, "every rewarded video is unavailable");
    app.add_option("--script", script, "run a session script inside the window");
    std::string record;
    std::string playDemo;
    app.add_option("--record", record,
                   "play from a fresh store at a fixed step and write the session as a demo");
    app.add_option("--play-demo", playDemo, "replay a demo in the window");
    app.add_option("--screenshot", screenshot,
                   "write the drawn frame to this PNG file (after --frames, or where --script "
                   "ends, passed or not) and exit");
    app.add_option("--frames", o.frames, "stop after this many frames, each 1/60 s of game time")
        ->check(CLI::Range(1, 10'000'000));
    std::vector<std::string> taps;
    app.add_option("--tap", taps,
                   "tap a finger at window pixel X,Y (origin top left) before frame N: X,Y@N; "
                   "may repeat");
    app.add_option("--click", clicks,
                   "click the mouse at window pixel X,Y (origin top left) before frame N: "
                   "X,Y@N; may repeat");
    app.add_flag("--verbose", o.verbose,
                 "show every log line on the terminal (default: warnings only; the whole log "
                 "is in $XDG_STATE_HOME/strikeline/strikeline.log)");
    app.add_flag("--debug-keys", o.debugKeys, "show the line that lists a level's debug keys");
    int level = 0;
    app.add_option("--level", level, "start this level directly (it must be open)");
    std::string input;
    app.add_option("--input", input,
                   "the first input mode: desktop (mouse and keyboard; the window's default) or "
                   "touch (the layout report's default); the input used switches it");
    std::string layoutReport;
    app.add_option("--layout-report", layoutReport,
                   "without a window: write the canvas elements of the first frame (of --level "
                   "N, else of the main menu) at --width x --height as JSON to this file, exit");
    app.add_option("--watch", o.watch,
                   "log a component's field (TYPE.FIELD), whether an object shows "
                   "(@PATH.visible) or the active scene (scene) each time it changes, as "
                   "\"Watch: NAME VALUE\"; may repeat");
    try {
        // parse fills the bound variables and reports help and bad input by throwing, so nothing
        // below runs for either.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so its catch has to come first; otherwise --help
        // would end with status 2. exit prints the help text and returns 0 for it.
        return {std::nullopt, app.exit(e)};
    } catch (const CLI::ParseError& e) {
        // exit prints the message, but its own code is dropped for 2, the status of every other
        // refusal in this function.
        app.exit(e);
        return {std::nullopt, 2};
    }
    for (const std::string& name : o.watch)
        if (!FieldWatch::valid(name)) {
            std::cerr << "--watch: \"" << name
                      << "\" is none of TYPE.FIELD, @PATH.visible and scene\n";
            return {std::nullopt, 2};
        }
    // Comes after the parse and the --watch check, so an error there wins over --version, but
    // before the remaining checks, which a version request skips.
    if (version) {
        std::cout << "strikeline " << kVersion << '\n';
        return {std::nullopt, 0};
    }
    // Clicks are taken first and taps second, so in o.clicks the mouse clicks precede the taps
    // whatever their order on the command line. Within each kind the order given is kept, even
    // when the frames are not ascending.
    for (const bool touch : {false, true})
        for (const std::string& text : touch ? taps : clicks) {
            std::optional<ScriptedClick> click = parseClick(text);
            if (!click) {
                std::cerr << (touch ? "--tap" : "--click") << ": \"" << text
                          << "\" is not X,Y@FRAME (FRAME from 1)\n";
                return {std::nullopt, 2};
            }
            // parseClick leaves touch false, as both flags share one text form; the list the text
            // came from decides it here.
            click->touch = touch;
            o.clicks.push_back(*click);
        }
    if (!screenshot.empty()) {
        // The range check on --frames starts at 1, so 0 can only mean that the option was not
        // given.
        if (o.frames == 0 && script.empty()) {
            std::cerr << "--screenshot needs --frames N or --script FILE to say when\n";
            return {std::nullopt, 2};
        }
        o.screenshot = screenshot;
    }
    // Taps are in o.clicks as well, so --tap is refused here and in the checks below just as
    // --click is.
    if (o.headless && (!script.empty() || o.screenshot || !o.clicks.empty())) {
        std::cerr << "--headless draws nothing: --script, --screenshot and --click need the "
                     "window (use strikeline-script for headless scripts)\n";
        return {std::nullopt, 2};
    }
    if (!script.empty() && !o.clicks.empty()) {
        std::cerr << "--click is for runs without --script (a script presses its own buttons)\n";
        return {std::nullopt, 2};
    }
    // Each test is a bool that adds 0 or 1, so modes counts how many of the three ways to run were
    // asked for.
    const int modes = !script.empty() + !record.empty() + !playDemo.empty();
    // Two modes together are refused outright, so --record a --play-demo b stops here with modes
    // 2. A single mode is refused when it meets --headless, --store or a click.
    if (modes > 1 || (modes == 1 && (o.headless || !o.clicks.empty() || !store.empty()))) {
        std::cerr << "--script, --record and --play-demo go alone, in the window, without --store "
                     "or --click\n";
        return {std::nullopt, 2};
    }
    // Asks whether the option was given, not what it holds, so that --level 0 is reported as out
    // of range instead of passing for no level at all.
    if (app.count("--level") > 0) {
        if (level < 1 || level > game::kLevelCount) {
            std::cerr << "--level " << level << ": the levels are 1 to " << game::kLevelCount
                      << '\n';
            return {std::nullopt, 2};
        }
        if (modes > 0) {
            std::cerr << "--level starts a level of the store; --script, --record and "
                         "--play-demo start their own way\n";
            return {std::nullopt, 2};
        }
        o.level = level;
    }
    if (!input.empty()) {
        // An unknown name comes back as an empty optional. Without --input the field also stays
        // empty, and the user of the options picks the default.
        o.input = inputModeNamed(input);
        if (!o.input) {
            std::cerr << "--input: \"" << input << "\" is neither touch nor desktop\n";
            return {std::nullopt, 2};
        }
    }
    if (!layoutReport.empty()) {
        // Reads modes and o.screenshot, so it must stay below the lines that set them.
        if (modes > 0 || o.headless || o.screenshot || !o.clicks.empty()) {
            std::cerr << "--layout-report runs without a window: not with --headless, --script, "
                         "--record, --play-demo, --screenshot or --click\n";
            return {std::nullopt, 2};
        }
        o.layoutReport = layoutReport;
    }
    // An empty text counts as not given, so the optional stays nullopt. The content folder is a
    // plain path instead, and there the empty path itself stands for the default.
    if (!record.empty()) o.record = record;
    if (!playDemo.empty()) o.playDemo = playDemo;
    // The flag is worded as a refusal, while the field holds the positive sense.
    o.vsync = !noVsync;
    o.content = content;
    if (!store.empty()) o.store = store;
    if (!privacyUrl.empty()) o.privacyUrl = privacyUrl;
    if (!script.empty()) o.script = script;
    return {std::move(o), 0};
}

}  // namespace sl::client
