// The game in a browser page: the window client's game, one frame each time the browser paints
// (emscripten's main loop on requestAnimationFrame), the store in the page's kept folder.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "apps/strikeline/AudioPlayer.hpp"
#include "apps/strikeline/ClientOptions.hpp"
#include "apps/strikeline/ClientView.hpp"
#include "apps/strikeline/DesktopHost.hpp"
#include "apps/strikeline/KeyBindings.hpp"
#include "apps/strikeline/Window.hpp"
#include "game/GameTypes.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"

// The page's side of a few device services (page/strikeline-page.js).
EM_JS(int, sl_page_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, sl_page_open_tab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });
EM_JS(void, sl_page_sync_store, (), {
    if (Module.syncStore) Module.syncStore();
});

namespace {

using namespace sl;
using namespace sl::client;

// Where the page's data puts the content, and the folder the page keeps across visits.
constexpr const char* kContentDir = "/content";
constexpr const char* kStoreFile = "/store/settings.db";

// The page's device: the busy indicator shows until the scene that asked for it goes; links
// open in a new tab; the network is what the browser reports.
class PageDevice : public Device {
public:
    explicit PageDevice(Log& log) : log_(log) {}
    void watch(const Runtime& runtime) { runtime_ = &runtime; }
    bool networkReachable() const override { return sl_page_online() != 0; }
    void showBusyIndicator() override {
        const Scene* scene = runtime_ ? runtime_->activeScene() : nullptr;
        busyScene_ = scene;
        busySceneName_ = scene ? scene->name() : std::string();
    }
    bool busy() const {
        const Scene* scene = runtime_ ? runtime_->activeScene() : nullptr;
        return scene && scene == busyScene_ && scene->name() == busySceneName_;
    }
    bool openUrl(std::string_view url) override {
        const std::string text(url);
        if (text.rfind("https://", 0) != 0 && text.rfind("http://", 0) != 0) {
            log_.write("Device: refused to open " + text + " (not a web address)");
            return false;
        }
        sl_page_open_tab(text.c_str());
        return true;
    }
    void quit() override {}  // a page is closed by its player, never by the game

private:
    Log& log_;
    const Runtime* runtime_ = nullptr;
    const Scene* busyScene_ = nullptr;  // compared only, never followed
    std::string busySceneName_;
};

// Everything the game in the page is made of; lives until the page goes.
struct PageGame {
    PageGame(const ClientOptions& options, Content content, std::unique_ptr<Window> window,
             std::unique_ptr<SettingsStore> store)
        : options(options),
          content(std::move(content)),
          window(std::move(window)),
          store(std::move(store)),
          random(static_cast<std::uint64_t>(emscripten_get_now() * 1000.0)),
          device(log),
          host({options.channel, privacyAddress(), options.ageText, options.videoFails}, log),
          runtime(Services{log, *this->store, random, clock, device, host},
                  this->content.catalogue),
          bindings(*this->store, log) {
        runtime.setContentSettings(this->content.settings);
        runtime.setTemplates(this->content.templates);
        device.watch(runtime);
        if (!options.mute) audio.emplace(log);
        view.emplace(*this->window, log, bindings, &host, audio ? &*audio : nullptr);
        runtime.setDrawHook([this] {
            view->setBusy(device.busy());
            view->draw(runtime, dt);
        });
        runtime.launch();
        last = emscripten_get_now();
    }

    std::string privacyAddress() const {
        if (options.privacyUrl) return *options.privacyUrl;
        const auto it = content.settings.find("privacyUrl");
        return it == content.settings.end() ? std::string() : it->second;
    }

    void frame() {
        view->pumpEvents(runtime, true);
        const double now = emscripten_get_now();
        // A tab left in the background is not played back as one huge step.
        dt = std::clamp(static_cast<float>((now - last) / 1000.0), 0.0f, 0.1f);
        last = now;
        host.update(dt);
        runtime.frame(dt);
    }

    ClientOptions options;
    Content content;
    StderrLog log;
    std::unique_ptr<Window> window;
    std::unique_ptr<SettingsStore> store;
    Random random;
    SystemWallClock clock;
    PageDevice device;
    DesktopHost host;
    Runtime runtime;
    KeyBindings bindings;
    std::optional<AudioPlayer> audio;
    std::optional<ClientView> view;
    double last = 0.0;
    float dt = 1.0f / 60.0f;
};

void runFrame(void* game) {
    static_cast<PageGame*>(game)->frame();
}

PageGame* thePage = nullptr;  // for the page's questions below

}  // namespace

// What the page (and its test) may ask the game: the active scene's name, a stored number.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* sl_page_scene() {
    static std::string name;
    const Scene* scene = thePage ? thePage->runtime.activeScene() : nullptr;
    name = scene ? scene->name() : std::string();
    return name.c_str();
}
EMSCRIPTEN_KEEPALIVE int sl_page_stored_int(const char* key) {
    return thePage ? thePage->store->getInt(key, -1) : -1;
}
}

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitStatus;
    ClientOptions options = *parsed.options;
    if (options.content.empty()) options.content = kContentDir;
    if (!options.store) options.store = kStoreFile;

    game::registerGameTypes();
    auto content = loadContent(options.content);
    if (!content) {
        std::cerr << content.error() << '\n';
        return 2;
    }
    static StderrLog storeLog;
    auto store = SqliteSettingsStore::openOrMemory(*options.store, storeLog);
    if (!store) {
        std::cerr << "strikeline: " << store.error() << '\n';
        return 2;
    }
    // The page's file system is memory: what the game flushes is copied to IndexedDB.
    if (auto* kept = dynamic_cast<SqliteSettingsStore*>(store.value().get()))
        kept->setAfterFlush([] { sl_page_sync_store(); });
    // SDL draws into the page's canvas, at the size the page gives it.
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    auto window = Window::open({std::max(1, static_cast<int>(width)),
                                std::max(1, static_cast<int>(height)), false, true, !options.mute});
    if (!window) {
        std::cerr << "strikeline: " << window.error() << '\n';
        return 3;
    }
    try {
        auto* game = new PageGame(options, std::move(content).value(), std::move(window).value(),
                                  std::move(store).value());
        thePage = game;
        emscripten_set_main_loop_arg(runFrame, game, 0, true);
    } catch (const std::exception& e) {
        std::cerr << "strikeline: the page cannot draw the game: " << e.what() << '\n';
        return 4;
    }
    return 0;
}
