// The game in a browser page: the window client's game, one frame each time the browser paints
// (emscripten's main loop on requestAnimationFrame), the store in the page's kept folder.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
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
#include "kit/weapons/Weapon.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/SqliteSettingsStore.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "runtime/ui/HitTest.hpp"

// The page's side of a few device services (page/strikeline-page.js).
EM_JS(int, sl_page_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, sl_page_open_tab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });
// A phone or tablet: the page starts in touch mode (the player's input may change it later).
EM_JS(int, sl_page_touch_device, (), {
    return (navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches) ? 1 : 0;
});
// A flush is copied to IndexedDB at once, a frame's commit within a second.
EM_JS(void, sl_page_sync_store, (int flushed), {
    if (Module.syncStore) Module.syncStore(flushed ? true : false);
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
        // Web Audio: the page resumes it at the first touch, as browsers require.
        if (!options.mute && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) audio.emplace(log);
        ViewSettings settings;
        settings.input = sl_page_touch_device() != 0 ? InputMode::Touch : InputMode::Desktop;
        view.emplace(*this->window, log, bindings, &host, audio ? &*audio : nullptr, settings);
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

// What the page (and its test) may ask the game.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* sl_page_scene() {
    static std::string name;
    const Scene* scene = thePage ? thePage->runtime.activeScene() : nullptr;
    name = scene ? scene->name() : std::string();
    return name.c_str();
}
// A stored value as text ("" when absent): the page's test reads what the game saved.
EMSCRIPTEN_KEEPALIVE const char* sl_page_stored(const char* key) {
    static std::string text;
    text.clear();
    if (!thePage || !thePage->store->hasKey(key)) return text.c_str();
    thePage->store->forEachKey([&](std::string_view k, const SettingValue& value) {
        if (k != key) return;
        if (const auto* i = std::get_if<std::int32_t>(&value)) text = std::to_string(*i);
        if (const auto* f = std::get_if<float>(&value)) text = fmt::format("{}", *f);
        if (const auto* t = std::get_if<std::string>(&value)) text = *t;
    });
    return text.c_str();
}
// Where a finger taps the canvas object at `path` ("Canvas/TouchRig/Fire"), as JSON: x and y
// as shares of the game's screen from its top left, and the screen's size in pixels; "{}" when
// it is not shown or is covered.
EMSCRIPTEN_KEEPALIVE const char* sl_page_tap_point(const char* path) {
    static std::string text;
    static std::vector<CanvasRect> layout;
    text = "{}";
    GameObject* target = thePage ? thePage->runtime.objectAtPath(path) : nullptr;
    if (!target) return text.c_str();
    layoutCanvases(thePage->runtime, layout);
    const std::optional<glm::vec2> at = tapPoint(layout, *target);
    if (!at) return text.c_str();
    const Canvas* canvas = nullptr;
    for (const CanvasRect& r : layout)
        if (r.object == target) canvas = r.canvas;
    const glm::vec2 screen = thePage->runtime.input().screenSize();
    if (!canvas || screen.x <= 0 || screen.y <= 0) return text.c_str();
    // Canvas pixels to screen pixels, as the client maps pointers the other way.
    const glm::vec2 share = *at * canvas->scaleFactor(screen) / screen;
    text = fmt::format(R"({{"x":{:.4f},"y":{:.4f},"width":{:.0f},"height":{:.0f}}})", share.x,
                       1.0f - share.y, screen.x, screen.y);
    return text.c_str();
}
// The player as JSON: position, heading and camera pitch in degrees, rounds in the magazines
// of the weapons carried, the input mode; "{}" without a player.
EMSCRIPTEN_KEEPALIVE const char* sl_page_player() {
    static std::string text;
    text = "{}";
    GameObject* player = thePage ? thePage->runtime.findObject("Player") : nullptr;
    if (!player) return text.c_str();
    const glm::vec3 at = player->transform().worldPosition();
    const glm::vec3 ahead = player->transform().worldRotation() * glm::vec3(0, 0, 1);
    const GameObject* camera = player->child("Camera");
    const glm::vec3 view =
        camera ? camera->transform().worldRotation() * glm::vec3(0, 0, 1) : ahead;
    int rounds = 0;
    for (Component* c : thePage->runtime.components())
        if (auto* w = dynamic_cast<kit::Weapon*>(c); w && w->owned) rounds += w->magazine;
    text = fmt::format(
        R"({{"x":{:.3f},"y":{:.3f},"z":{:.3f},"heading":{:.2f},"pitch":{:.2f},"rounds":{},"touch":{}}})",
        at.x, at.y, at.z, glm::degrees(std::atan2(ahead.x, ahead.z)),
        glm::degrees(std::asin(std::clamp(view.y, -1.0f, 1.0f))), rounds,
        thePage->view->inputMode() == InputMode::Touch ? "true" : "false");
    return text.c_str();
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
    // The page's file system is memory: what the store commits is copied to IndexedDB.
    if (auto* kept = dynamic_cast<SqliteSettingsStore*>(store.value().get()))
        kept->setAfterCommit([](bool flushed) { sl_page_sync_store(flushed ? 1 : 0); });
    // SDL draws into the page's canvas, at the size the page gives it.
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    auto window = Window::open(
        {std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height)), false, true});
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
