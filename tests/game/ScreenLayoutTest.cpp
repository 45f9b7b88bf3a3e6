#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ScreenWorld.hpp"
#include "kit/hud/CanvasKinds.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "runtime/ui/HitTest.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/Text.hpp"

namespace game::screen_test {
namespace {

// The screens a player plays on: a desktop window, a 4:3 tablet and two phone widths.
constexpr std::array<glm::vec2, 4> kScreens = {
    glm::vec2{1280, 720}, {1024, 768}, {2340, 1080}, {2400, 1080}};

// What may not lie over another on any screen: the touch controls, counters, the minimap and
// buttons.
bool checked(std::string_view kind) {
    return kind == "control" || kind == "counter" || kind == "minimap" || kind == "button";
}

// Whether the object draws anything: a text with words, an image that is not invisible, a
// control, a minimap or a button.
bool drawn(const sl::GameObject& o, std::string_view kind) {
    if (kind == "control" || kind == "minimap") return true;
    if (const auto* text = o.getComponent<sl::Text>(); text && text->enabled())
        if (!text->text.empty() && text->color.a > 0.0f) return true;
    if (const auto* image = o.getComponent<sl::Image>(); image && image->enabled())
        if (image->color.a > 0.0f) return true;
    return false;
}

bool within(const sl::GameObject& inner, const sl::GameObject& outer) {
    for (const sl::GameObject* o = &inner; o; o = o->parent())
        if (o == &outer) return true;
    return false;
}

// Every pair of shown, drawn, checked objects whose rectangles overlap (a label on its button
// and other parts of one object are not a pair), and every shown control with neither a text
// nor an icon, as lines naming them; with `onScreen`, also every checked object that leaves
// the screen. `only`: objects of that subtree alone.
std::vector<std::string> layoutProblems(const sl::Runtime& runtime, glm::vec2 screen, bool onScreen,
                                        const sl::GameObject* only = nullptr) {
    std::vector<sl::CanvasRect> layout;
    sl::layoutCanvases(runtime, layout);
    std::vector<std::pair<const sl::CanvasRect*, std::string_view>> shown;
    std::vector<std::string> problems;
    for (const sl::CanvasRect& r : layout) {
        const std::string_view kind = kit::canvasKindOf(*r.object);
        if (!r.shown || !checked(kind) || !drawn(*r.object, kind)) continue;
        if (only && !within(*r.object, *only)) continue;
        shown.emplace_back(&r, kind);
        const glm::vec2 extent = r.canvas->sizeOn(screen);
        if (onScreen && (r.min.x < -0.5f || r.min.y < -0.5f || r.max.x > extent.x + 0.5f ||
                         r.max.y > extent.y + 0.5f))
            problems.push_back(fmt::format("{} ({}) leaves the screen", r.object->path(), kind));
        if (kind == "control" && kit::canvasIconOf(*r.object).empty()) {
            bool named = false;
            for (const auto& child : r.object->children())
                if (const auto* t = child->getComponent<sl::Text>(); t && !t->text.empty())
                    named = true;
            if (!named) problems.push_back(r.object->path() + " has neither text nor icon");
        }
    }
    // An invisible tap area (a raycast target that draws nothing) over a drawn control or
    // button takes the finger meant for it.
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const sl::CanvasRect& tap = layout[i];
        if (!tap.shown || !sl::isRaycastTarget(*tap.object)) continue;
        const std::string_view kind = kit::canvasKindOf(*tap.object);
        if (drawn(*tap.object, kind)) continue;
        for (std::size_t j = 0; j < i; ++j) {
            const sl::CanvasRect& under = layout[j];
            const std::string_view underKind = kit::canvasKindOf(*under.object);
            if (!under.shown || (underKind != "control" && underKind != "button") ||
                !drawn(*under.object, underKind) || within(*tap.object, *under.object))
                continue;
            if (tap.min.x < under.max.x && under.min.x < tap.max.x && tap.min.y < under.max.y &&
                under.min.y < tap.max.y)
                problems.push_back(fmt::format("the invisible {} lies over {}", tap.object->path(),
                                               under.object->path()));
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const sl::CanvasRect& a = *shown[i].first;
            const sl::CanvasRect& b = *shown[j].first;
            if (within(*a.object, *b.object) || within(*b.object, *a.object)) continue;
            if (a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y)
                problems.push_back(fmt::format("{} ({}) and {} ({}) overlap", a.object->path(),
                                               shown[i].second, b.object->path(), shown[j].second));
        }
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// The shipped "GamePlay" scene on `level` at `screen`, booted as the game boots.
struct LevelScreen : ScreenWorld {
    LevelScreen(const sl::Content& shipped, int level, glm::vec2 screen) {
        content = shipped;
        scenes = gamePlayScenes(shipped);
        store.setInt("level", level);
        store.setInt("levelUnlock", level);
        create().input().setScreenSize(screen);
        runtime->launch();
        // The first frame sets the level up; the next one draws it as it starts.
        frames(2);
    }
};

// In every level's first frame, on every screen, the touch controls, counters, the minimap
// and the buttons each stand clear of the others and on the screen, and every control shows
// an icon or a text.
TEST(ScreenLayoutTest, EveryLevelStartsWithNothingOverAnything) {
    const sl::Content content = shippedContent();
    for (const glm::vec2 screen : kScreens)
        for (int level = 1; level <= 25; ++level) {
            LevelScreen world(content, level, screen);
            const auto problems = layoutProblems(*world.runtime, screen, true);
            EXPECT_TRUE(problems.empty()) << "level " << level << " at " << screen.x << "x"
                                          << screen.y << ":" << joined(problems);
        }
}

// A modal panel (the pause panel, an offer, the level's end) draws over the first level's
// tutorial hints and takes the pointer before them.
TEST(ScreenLayoutTest, ModalPanelsDrawOverTheTutorialsHints) {
    const sl::Content content = shippedContent();
    LevelScreen world(content, 1, kScreens[0]);
    for (std::string_view panel :
         {"Canvas/pnPause", "Canvas/BulletsZeroPanel", "Canvas/HealthRewardPanel",
          "Canvas/pnLevelComplete", "Canvas/pnGameOver"}) {
        sl::GameObject* shown = world.runtime->objectAtPath(panel);
        ASSERT_NE(shown, nullptr) << panel;
        shown->setActive(true);
        std::vector<sl::CanvasRect> layout;
        sl::layoutCanvases(*world.runtime, layout);
        std::size_t panelAt = layout.size(), lastHint = 0;
        for (std::size_t i = 0; i < layout.size(); ++i) {
            if (layout[i].object == shown) panelAt = i;
            if (layout[i].object->path().starts_with("Levels/Level01/TutorialCanvas")) lastHint = i;
        }
        ASSERT_GT(lastHint, 0u) << "the tutorial shows a hint";
        EXPECT_GT(panelAt, lastHint) << panel << " draws under the tutorial";
        shown->setActive(false);
    }
}

// A control the player dragged keeps the stored place on a wide screen too (where its default
// place follows the right edge), and the others keep theirs beside the screen's edge.
TEST(ScreenLayoutTest, AStoredPlaceWinsOverTheEdgeOnAWideScreen) {
    const sl::Content content = shippedContent();
    const glm::vec2 phone{2340, 1080};
    LevelScreen world(content, 7, phone);
    const sl::GameObject* fire = world.runtime->objectAtPath("Canvas/GamePlay/TouchRig/Fire");
    const sl::GameObject* zoom = world.runtime->objectAtPath("Canvas/GamePlay/TouchRig/Zoom");
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(zoom, nullptr);
    // The canvas keeps its height (720) and grows to 1560 wide: the right-hand controls move
    // 280 canvas pixels right.
    EXPECT_EQ(fire->transform().worldPosition(), glm::vec3(1150 + 280, 170, 0));
    world.store.setString("Customized1", "true");
    world.store.setFloat("FireX", 300.0f);
    world.store.setFloat("FireY", 400.0f);
    world.store.setFloat("FireZ", 0.0f);
    world.runtime->frame(ScreenWorld::kFrame);
    EXPECT_EQ(fire->transform().worldPosition(), glm::vec3(300, 400, 0));
    EXPECT_EQ(zoom->transform().worldPosition(), glm::vec3(1070 + 280, 310, 0));
}

// The level's layout editor, opened on every screen, keeps its own buttons clear of the
// controls' handles it shows, so Save and Back can be pressed without picking up a control.
TEST(ScreenLayoutTest, TheLevelsLayoutEditorKeepsItsButtonsClearOfTheHandles) {
    const sl::Content content = shippedContent();
    for (const glm::vec2 screen : kScreens) {
        LevelScreen world(content, 7, screen);
        sl::GameObject* editor = world.runtime->objectAtPath("Canvas/customizationPanel");
        ASSERT_NE(editor, nullptr);
        editor->setActive(true);
        world.runtime->frame(ScreenWorld::kFrame);
        const auto problems = layoutProblems(*world.runtime, screen, true);
        EXPECT_TRUE(problems.empty())
            << "the editor at " << screen.x << "x" << screen.y << ":" << joined(problems);
    }
}

// The panels inside `root` that start hidden and hold parts of their own (the briefing, the
// shop's goods, a gun's page, a mode's levels, a character's note): each is opened on its own.
void hiddenPanels(sl::GameObject& root, std::vector<sl::GameObject*>& out) {
    for (const auto& child : root.children()) {
        if (!child->activeSelf() && !child->children().empty()) out.push_back(child.get());
        hiddenPanels(*child, out);
    }
}

// Each page of the main menu, and each panel a page opens, shown on every screen, keeps its
// buttons and counters apart and on the screen.
TEST(ScreenLayoutTest, EveryMainMenuPageKeepsItsButtonsApart) {
    const sl::Content content = shippedContent();
    const auto* menu = content.catalogue.at(content.catalogue.indexOf("MainMenu"));
    ASSERT_NE(menu, nullptr);
    for (const glm::vec2 screen : kScreens) {
        ScreenWorld world;
        world.addScene("MainMenu", menu->build);
        world.create().setTemplates(content.templates);
        world.runtime->input().setScreenSize(screen);
        world.runtime->launch();
        world.frames(2);
        sl::GameObject* canvas = world.runtime->objectAtPath("Canvas");
        ASSERT_NE(canvas, nullptr);
        auto openEachHiddenPanel = [&](sl::GameObject& root) {
            std::vector<sl::GameObject*> panels;
            hiddenPanels(root, panels);
            for (sl::GameObject* panel : panels) {
                panel->setActive(true);
                world.frames(1);
                const auto inPanel = layoutProblems(*world.runtime, screen, true, panel);
                EXPECT_TRUE(inPanel.empty()) << panel->path() << " at " << screen.x << "x"
                                             << screen.y << ":" << joined(inPanel);
                panel->setActive(false);
            }
        };
        std::vector<sl::GameObject*> pages;
        for (const auto& child : canvas->children())
            if (!child->activeSelf()) pages.push_back(child.get());
        const auto problems = layoutProblems(*world.runtime, screen, true);
        EXPECT_TRUE(problems.empty())
            << "the main page at " << screen.x << "x" << screen.y << ":" << joined(problems);
        // The main page's buttons and notices of other store channels.
        for (const auto& child : canvas->children())
            if (child->activeSelf()) openEachHiddenPanel(*child);
        for (sl::GameObject* page : pages) {
            page->setActive(true);
            world.frames(1);
            const auto inPage = layoutProblems(*world.runtime, screen, true, page);
            EXPECT_TRUE(inPage.empty())
                << page->name() << " at " << screen.x << "x" << screen.y << ":" << joined(inPage);
            openEachHiddenPanel(*page);
            page->setActive(false);
        }
    }
}

}  // namespace
}  // namespace game::screen_test
