/*
 * Runs the game without a window until the wanted scene has had a frame, lays its canvas out and
 * writes the visible elements as JSON. writeLayoutReport drives it all: CanvasFrame supplies the
 * items, layoutEntries turns them into window pixels and layoutJson into text. Exit status 2 means
 * the session or the level did not start, 1 that the scene was not reached or the file not
 * written.
 */
#include "apps/strikeline/LayoutReport.hpp"

#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "apps/strikeline/CanvasFrame.hpp"
#include "apps/strikeline/StartLevel.hpp"
#include "game/flow/SceneNames.hpp"
#include "game/menus/LevelSelection.hpp"
#include "game/profile/Keys.hpp"
#include "kit/hud/CanvasKinds.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/Text.hpp"
#include "session/Session.hpp"

namespace sl::client {

namespace {

// A touch control with an image counts even when that image is fully transparent, since it can
// still be pressed; a plain image needs some alpha and a text some characters.
bool drawsSomething(const CanvasItem& item) {
    if (item.button || item.minimap || (item.touchControl && item.image)) return true;
    if (item.image && item.image->color.a > 0.0f) return true;
    return item.text && !item.text->text.empty();
}

// An item's own text wins. A button without one takes the first enabled, active Text among its
// direct children; deeper ones are not searched.
std::string labelOf(const CanvasItem& item) {
    if (item.text) return item.text->text;
    if (!item.button) return {};
    for (const auto& child : item.object->children())
        if (const auto* text = child->getComponent<Text>();
            text && text->enabled() && child->activeInHierarchy())
            return text->text;
    return {};
}

}  // namespace

std::string_view layoutKindOf(const CanvasItem& item) {
    const std::string_view kind = kit::canvasKindOf(*item.object);
    return kind.empty() ? "image" : kind;
}

std::vector<LayoutEntry> layoutEntries(const CanvasFrame& frame) {
    std::vector<LayoutEntry> out;
    for (const CanvasItem& item : frame.items()) {
        if (!drawsSomething(item)) continue;
        const CanvasViewport& v = frame.canvases()[item.canvas].viewport;
        // Canvas y grows upwards, so the top left corner is (min.x, max.y). Sizes only scale: 200
        // x 60 canvas units at scale 1.5 become 300 x 90 pixels.
        const glm::vec2 topLeft = v.toWindow({item.rect.min.x, item.rect.max.y});
        const glm::vec2 size = item.rect.size() * v.scale;
        LayoutEntry e;
        e.path = item.object->path();
        e.kind = layoutKindOf(item);
        e.rect = {topLeft.x, topLeft.y, size.x, size.y};
        e.text = labelOf(item);
        if (item.image) e.icon = item.image->sprite.name;
        out.push_back(std::move(e));
    }
    return out;
}

std::string layoutJson(const std::vector<LayoutEntry>& entries) {
    // ordered_json keeps the keys in the order written below; the plain json type would sort them
    // by name.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const LayoutEntry& e : entries) {
        // Whole pixels to a hundredth: enough for any check, stable across builds.
        auto round = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
        array.push_back(
            {{"path", e.path},
             {"kind", e.kind},
             {"rect", {round(e.rect[0]), round(e.rect[1]), round(e.rect[2]), round(e.rect[3])}},
             {"text", e.text},
             {"icon", e.icon}});
    }
    return array.dump(2) + "\n";
}

int writeLayoutReport(const ClientOptions& options, const Content& content) {
    auto session = session::Session::open(content, options.store, nullptr);
    if (!session) {
        std::cerr << "strikeline: " << session.error() << '\n';
        return 2;
    }
    session::Session& s = *session.value();
    Runtime& runtime = s.runtime();
    // Has to come before startGame, so the level asked for is already unlocked. A store named by
    // the options keeps its own progress.
    if (!options.store) s.store().setInt(game::keys::kLevelUnlock, game::kLevelCount);
    const glm::vec2 window{static_cast<float>(options.width), static_cast<float>(options.height)};
    // Evaluated again for each frame, because a change of scene can bring another Canvas; 1280 x
    // 720 stands in while there is none.
    auto screenOf = [&] {
        const Canvas* canvas = runtime.findComponent<Canvas>();
        return Screen::fit(window, canvas ? canvas->size : glm::vec2(1280.0f, 720.0f));
    };
    if (const Status started = startGame(runtime, options.level); !started) {
        std::cerr << "strikeline: " << started.error() << '\n';
        return 2;
    }
    // Frames until the scene wanted has run its first frame (the splash takes a few seconds).
    const std::string_view wanted =
        options.level ? game::scenes::kGamePlay : game::scenes::kMainMenu;
    constexpr int kFps = 60;
    bool reached = false;
    // The game's hints word themselves for the mode from the first frame on.
    runtime.input().setMouseAndKeyboard(options.input == InputMode::Desktop);
    // Gives up after 60 * 60 = 3600 frames, a minute of game time.
    for (int frame = 0; frame < 60 * kFps && !reached; ++frame) {
        runtime.input().setScreenSize(screenOf().size);
        s.frame(kFps);
        reached = runtime.activeScene()->name() == wanted;
    }
    if (!reached) {
        std::cerr << "strikeline: --layout-report: the game never reached " << wanted << '\n';
        return 1;
    }
    // The last frame may have brought in the wanted scene's canvas, so the screen is measured once
    // more before the layout.
    const Screen screen = screenOf();
    runtime.input().setScreenSize(screen.size);
    CanvasFrame frame;
    frame.setHidden({options.input == InputMode::Desktop, !options.debugKeys});
    frame.rebuild(runtime, screen);
    std::ofstream out(*options.layoutReport, std::ios::binary | std::ios::trunc);
    out << layoutJson(layoutEntries(frame));
    // Closing first flushes the buffer, so the test below catches a failed write as well as a file
    // that did not open.
    out.close();
    if (!out) {
        std::cerr << "strikeline: cannot write " << options.layoutReport->string() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace sl::client
