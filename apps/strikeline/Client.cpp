#include "apps/strikeline/Client.hpp"

#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "apps/strikeline/AudioPlayer.hpp"
#include "apps/strikeline/ClientLog.hpp"
#include "apps/strikeline/ClientView.hpp"
#include "apps/strikeline/DesktopHost.hpp"
#include "apps/strikeline/FieldWatch.hpp"
#include "apps/strikeline/Headless.hpp"
#include "apps/strikeline/KeyBindings.hpp"
#include "apps/strikeline/LayoutReport.hpp"
#include "apps/strikeline/StartLevel.hpp"
#include "apps/strikeline/Window.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"
#include "session/Boot.hpp"
#include "session/Session.hpp"
#include "session/script/ScriptParser.hpp"
#include "session/script/ScriptRunner.hpp"

namespace sl::client {

namespace {

// Used for drawing in the recorded, scripted and replayed runs and for play with a frame count.
// The recorder passes 60 to its session beside it, so the two must change together.
constexpr float kFixedStep = 1.0f / 60.0f;

// The desktop device, with the busy indicator shown until the scene that asked for it goes.
class WindowDevice : public DesktopDevice {
public:
    using DesktopDevice::DesktopDevice;
    // The runtime is built with this device, so the device can learn of it only afterwards. Until
    // this call, busy() is false.
    void watch(const Runtime& runtime) { runtime_ = &runtime; }
    void showBusyIndicator() override {
        const Scene* scene = runtime_ ? runtime_->activeScene() : nullptr;
        // With no active scene this stores null, and busy() then stays false, because it requires
        // a live scene.
        busyScene_ = scene;
        busySceneName_ = scene ? scene->name() : std::string();
    }
    bool busy() const {
        const Scene* scene = runtime_ ? runtime_->activeScene() : nullptr;
        // Nothing switches the indicator off; it ends once the active scene is a different one.
        // The name is compared as well, since a new scene may be placed at the address of one that
        // was freed.
        return scene && scene == busyScene_ && scene->name() == busySceneName_;
    }

private:
    const Runtime* runtime_ = nullptr;
    const Scene* busyScene_ = nullptr;  // compared only, never followed
    std::string busySceneName_;
};

// Touch coordinates run from 0 to 1 across the window.
void pushTap(glm::ivec2 window, const ScriptedClick& tap) {
    const int w = window.x, h = window.y;
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = static_cast<float>(tap.x) / static_cast<float>(std::max(1, w));
        e.tfinger.y = static_cast<float>(tap.y) / static_cast<float>(std::max(1, h));
        e.tfinger.pressure = 1.0f;
        SDL_PushEvent(&e);
    }
}

void pushClick(Window& shown, const ScriptedClick& click) {
    if (click.touch) return pushTap(shown.size(), click);
    SDL_Window* window = shown.handle();
    // The system pointer goes there too, for the client's own pages that read it directly.
    SDL_WarpMouseInWindow(window, click.x, click.y);
    const Uint32 id = SDL_GetWindowID(window);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id;
    move.motion.x = click.x;
    move.motion.y = click.y;
    SDL_PushEvent(&move);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = click.x;
        e.button.y = click.y;
        SDL_PushEvent(&e);
    }
}

std::string privacyAddress(const ClientOptions& options, const Content& content) {
    return options.privacyUrl ? *options.privacyUrl
                              : session::contentSetting(content, "privacyUrl");
}

// Gives 0 when no screenshot was asked for or it was written, else 1 with the view's reason, if
// there is one. Call it after the last draw.
int screenshotStatus(const ClientOptions& options, const ClientView& view) {
    if (!options.screenshot) return 0;
    if (view.screenshotWritten()) return 0;
    std::cerr << "strikeline: no screenshot written"
              << (view.screenshotError().empty() ? "" : ": " + view.screenshotError()) << '\n';
    return 1;
}

// What shows a game in the window: the store's key bindings, sound unless muted, the view.
struct WindowView {
    WindowView(Window& window, ClientLog& log, SettingsStore& store, const ClientOptions& options,
               DesktopHost* host)
        : bindings(store, log) {
        if (!options.mute) {
            // The sound library's own complaints (no sound card, say) go to the log file.
            const StderrDiverted quiet(log.fileDescriptor());
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) audioStarted = true;
            audio.emplace(log);
        }
        // A script or a demo plays as the headless runner does, by touch; a person starts
        // with mouse and keyboard until a finger says otherwise.
        const bool scripted = options.script || options.playDemo;
        const InputMode mode =
            options.input.value_or(scripted ? InputMode::Touch : InputMode::Desktop);
        view.emplace(window, log, bindings, host, audio ? &*audio : nullptr,
                     ViewSettings{mode, options.debugKeys});
    }
    ~WindowView() {
        view.reset();
        audio.reset();
        if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Each frame the runtime draws is shown while the window stays open; its events are taken
    // but not given to the game. Once it is closed, frames run on undrawn.
    void showWhileOpen(Runtime& runtime) {
        runtime.setDrawHook([this, &runtime] {
            if (!open) return;
            // Once this turns false it stays false: later frames return above without pumping
            // events or drawing, while the script or replay goes on to its end.
            open = view->pumpEvents(runtime, false);
            if (open) view->draw(runtime, kFixedStep);
        });
    }

    KeyBindings bindings;
    std::optional<AudioPlayer> audio;
    std::optional<ClientView> view;  // made once the sound is
    bool audioStarted = false;
    bool open = true;
};

int runGame(const ClientOptions& options, const Content& content, Window& window, ClientLog& log) {
    auto store = SqliteSettingsStore::openOrMemory(
        options.store ? *options.store : SqliteSettingsStore::defaultPath(), log);
    if (!store) {
        std::cerr << "strikeline: " << store.error() << '\n';
        return 2;
    }
    Random random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    SystemWallClock clock;
    WindowDevice device(log);
    DesktopHost host(
        {options.channel, privacyAddress(options, content), options.ageText, options.videoFails},
        log);
    const auto game =
        session::bootGame(Services{log, *store.value(), random, clock, device, host}, content);
    Runtime& runtime = *game;
    device.watch(runtime);
    WindowView shown(window, log, *store.value(), options, &host);
    ClientView& view = *shown.view;

    const bool fixedSteps = options.frames > 0;
    float dt = kFixedStep;
    runtime.setDrawHook([&] {
        view.setBusy(device.busy());
        view.draw(runtime, dt);
    });
    if (const Status started = startGame(runtime, options.level); !started) {
        runtime.setDrawHook({});
        std::cerr << "strikeline: " << started.error() << '\n';
        return 2;
    }
    FieldWatch watch(options.watch);
    auto last = std::chrono::steady_clock::now();
    for (int frame = 1;; ++frame) {
        for (const ScriptedClick& click : options.clicks)
            if (click.frame == frame) pushClick(window, click);
        if (!view.pumpEvents(runtime, true)) break;
        const auto now = std::chrono::steady_clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        // A long stall (a dragged window, a debugger) is not played back as one huge step.
        dt = fixedSteps ? kFixedStep : std::clamp(real, 0.0f, 0.1f);
        host.update(dt);
        if (options.screenshot && frame == options.frames)
            view.requestScreenshot(*options.screenshot);
        runtime.frame(dt);
        watch.check(runtime, log);
        if (device.quitRequested() || (fixedSteps && frame >= options.frames)) break;
    }
    runtime.setDrawHook({});
    runtime.input().setKeyNames(nullptr);  // the bindings go with the view
    return screenshotStatus(options, view);
}

int runScriptInWindow(const ClientOptions& options, const std::vector<script::Command>& commands,
                      const Content& content, Window& window, ClientLog& log) {
    auto session = session::Session::open(content, options.store, &log);
    if (!session) {
        std::cerr << options.script->string() << ": " << session.error() << '\n';
        return static_cast<int>(script::Outcome::Error);
    }
    Runtime& runtime = session.value()->runtime();
    WindowView shown(window, log, session.value()->store(), options, nullptr);
    ClientView& view = *shown.view;
    // The script runs the frames; each one is shown as it is drawn.
    shown.showWhileOpen(runtime);
    script::Executor executor(*session.value(), options.script->string(), 60, std::cout, std::cerr);
    const script::Outcome outcome = executor.run(commands);
    runtime.setDrawHook({});
    if (options.screenshot && shown.open) {
        view.requestScreenshot(*options.screenshot);
        view.draw(runtime, 0.0f);
    }
    if (outcome != script::Outcome::Passed) return static_cast<int>(outcome);
    return screenshotStatus(options, view);
}

// A session at a fixed step from a fresh store, the player's input going through the window
// to the runtime's queues; written as a demo when the window closes or the game quits.
int recordInWindow(const ClientOptions& options, const Content& content,
                   const std::string& contentVersion, Window& window, ClientLog& log) {
    auto session = session::Session::open(content, std::nullopt, &log);
    if (!session) {
        std::cerr << "strikeline: " << session.error() << '\n';
        return 2;
    }
    session::Session& s = *session.value();
    Runtime& runtime = s.runtime();
    WindowView shown(window, log, s.store(), options, nullptr);
    ClientView& view = *shown.view;
    runtime.setDrawHook([&] { view.draw(runtime, kFixedStep); });
    s.startRecording();
    runtime.launch();
    for (int frame = 1; options.frames == 0 || frame <= options.frames; ++frame) {
        if (!view.pumpEvents(runtime, true)) break;
        s.frame(60);
        if (s.device().quitRequested) break;
    }
    runtime.setDrawHook({});
    runtime.input().setKeyNames(nullptr);  // the bindings go with the view
    auto demo = s.recordedDemo(contentVersion, 60);
    if (!demo.ok()) {
        std::cerr << "strikeline: --record: " << demo.error() << '\n';
        return 1;
    }
    if (auto written = demo.value().write(*options.record); !written.ok()) {
        std::cerr << "strikeline: --record: " << written.error() << '\n';
        return 1;
    }
    return 0;
}

// Replays a demo, each frame drawn; the window's own input is not fed to the game.
int playDemoInWindow(const ClientOptions& options, const Content& content, const Demo& demo,
                     Window& window, ClientLog& log) {
    auto session = session::Session::open(content, std::nullopt, &log);
    if (!session) {
        std::cerr << "strikeline: " << session.error() << '\n';
        return 2;
    }
    Runtime& runtime = session.value()->runtime();
    WindowView shown(window, log, session.value()->store(), options, nullptr);
    shown.showWhileOpen(runtime);
    auto replayed = session.value()->replay(demo);
    runtime.setDrawHook({});
    if (!replayed.ok()) {
        std::cerr << options.playDemo->string() << ": " << replayed.error() << '\n';
        return 1;
    }
    std::cout << options.playDemo->string() << ": replayed " << demo.frames
              << " frames to the recorded end\n";
    return 0;
}

// Names the program's log on the terminal, unless all of it goes there anyway.
void announce(const ClientLog& log, const ClientOptions& options) {
    if (log.fileOpen() && !options.verbose)
        std::cerr << "strikeline: the game's log is " << log.file().string()
                  << " (--verbose shows it here)\n";
}

}  // namespace

int runClient(const ClientOptions& options) {
    const std::filesystem::path dir =
        options.content.empty() ? defaultContentDir() : options.content;
    auto content = session::loadGameContent(dir);
    if (!content) {
        std::cerr << content.error() << '\n';
        return 2;
    }
    if (options.layoutReport) return writeLayoutReport(options, content.value());
    if (options.headless) {
        ClientLog log(ClientLog::defaultPath(), options.verbose);
        announce(log, options);
        return runHeadless(options, content.value(), log);
    }

    // A broken script is reported before any window opens.
    std::vector<script::Command> commands;
    if (options.script) {
        std::ifstream in(*options.script, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        if (!in || in.bad()) {
            std::cerr << options.script->string() << ": cannot read the script\n";
            return 2;
        }
        auto parsed = script::parseScript(text.str(), options.script->string());
        if (!parsed) {
            std::cerr << parsed.error() << '\n';
            return 2;
        }
        commands = std::move(parsed).value();
    }

    // A demo is read and checked whole before any window opens.
    std::string contentVersion;
    std::optional<Demo> demo;
    if (options.record || options.playDemo) {
        auto version = contentVersionOf(dir);
        if (!version.ok()) {
            std::cerr << version.error() << '\n';
            return 2;
        }
        contentVersion = version.value();
    }
    if (options.playDemo) {
        auto read = Demo::read(*options.playDemo);
        if (!read.ok()) {
            std::cerr << read.error() << '\n';
            return 2;
        }
        if (read.value().contentVersion != contentVersion) {
            std::cerr << options.playDemo->string()
                      << ": the demo was recorded with content version "
                      << read.value().contentVersion << ", this content is version "
                      << contentVersion << '\n';
            return 2;
        }
        if (Status fits = session::Session::checkDemo(read.value()); !fits) {
            std::cerr << options.playDemo->string() << ": " << fits.error() << '\n';
            return 2;
        }
        demo = std::move(read).value();
    }

    auto window = Window::open({options.width, options.height, options.fullscreen, options.vsync});
    if (!window) {
        std::cerr << "strikeline: " << window.error()
                  << "; to run the game without a window, use: strikeline --headless\n";
        return 3;
    }
    ClientLog log(ClientLog::defaultPath(), options.verbose);
    announce(log, options);
    try {
        if (options.record)
            return recordInWindow(options, content.value(), contentVersion, *window.value(), log);
        if (demo) return playDemoInWindow(options, content.value(), *demo, *window.value(), log);
        return options.script
                   ? runScriptInWindow(options, commands, content.value(), *window.value(), log)
                   : runGame(options, content.value(), *window.value(), log);
    } catch (const std::exception& e) {
        // A driver that cannot build the client's shaders: said plainly, never a crash.
        std::cerr << "strikeline: the window cannot draw the game: " << e.what() << '\n';
        return 4;
    }
}

}  // namespace sl::client
