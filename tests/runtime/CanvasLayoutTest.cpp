/*
 * Checks how canvases turn a screen size into a scale and a size of their own, and how rectangles
 * are then placed on them. A layout test builds canvases and rectangles as objects, may set the
 * screen size on the input, and calls layout(), which returns the rectangles from back to front in
 * canvas units. The layout is computed from the objects as they stand, without running a frame;
 * components that move their object, such as the edge follower, do need frames().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "RuntimeTestSupport.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/CanvasEdgeFollow.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "runtime/ui/RectTransform.hpp"

namespace sl::rt_test {
namespace {

using ::testing::ElementsAre;

}  // namespace
}  // namespace sl::rt_test

namespace glm {
// Vectors in failure messages as (x, y).
inline void PrintTo(const vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace glm

namespace sl::rt_test {
namespace {

// The scale is screen pixels per canvas unit and the size is the screen divided by it, so the two
// belong together in a row: 2560x720 at scale 2 is 1280x360. With no usable screen, that is a zero
// or infinite side, the scale is 1 and the size is the canvas's own.
TEST(CanvasScaleTest, ScaleFactorAndCanvasSizeFollowTheMode) {
    struct Case {
        const char* name;
        CanvasScaleMode mode;
        float match;
        glm::vec2 screen;
        float scale;
        glm::vec2 size;
    };
    // For 2560x720 against 1280x720 the width ratio is 2 and the height ratio 1. Matching the
    // width takes 2, matching the height takes 1, and halfway blends the logarithms: 2^0.5 * 1^0.5
    // = 1.414, where a plain average would give 1.5. At 1920x1080 both ratios are 1.5, so the
    // match of 0.3 makes no difference.
    const Case cases[] = {
        {"screen unknown", CanvasScaleMode::ScaleWithScreenSize, 1.0f, {0, 0}, 1.0f, {1280, 720}},
        {"screen not finite",
         CanvasScaleMode::ScaleWithScreenSize,
         1.0f,
         {std::numeric_limits<float>::infinity(), 720},
         1.0f,
         {1280, 720}},
        {"screen half unknown",
         CanvasScaleMode::ScaleWithScreenSize,
         1.0f,
         {1920, 0},
         1.0f,
         {1280, 720}},
        {"reference screen",
         CanvasScaleMode::ScaleWithScreenSize,
         0.0f,
         {1280, 720},
         1.0f,
         {1280, 720}},
        {"same aspect, larger",
         CanvasScaleMode::ScaleWithScreenSize,
         0.3f,
         {1920, 1080},
         1.5f,
         {1280, 720}},
        {"wider, match height",
         CanvasScaleMode::ScaleWithScreenSize,
         1.0f,
         {2560, 720},
         1.0f,
         {2560, 720}},
        {"wider, match width",
         CanvasScaleMode::ScaleWithScreenSize,
         0.0f,
         {2560, 720},
         2.0f,
         {1280, 360}},
        {"wider, halfway (log blend)",
         CanvasScaleMode::ScaleWithScreenSize,
         0.5f,
         {2560, 720},
         1.41421356f,
         {1810.19336f, 509.116882f}},
        {"taller, match height",
         CanvasScaleMode::ScaleWithScreenSize,
         1.0f,
         {640, 1440},
         2.0f,
         {320, 720}},
        {"constant pixel size",
         CanvasScaleMode::ConstantPixelSize,
         1.0f,
         {2400, 1080},
         1.0f,
         {2400, 1080}},
        {"constant, screen unknown",
         CanvasScaleMode::ConstantPixelSize,
         1.0f,
         {0, 0},
         1.0f,
         {1280, 720}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.scaleMode = c.mode;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(canvas.scaleFactor(c.screen), c.scale) << c.name;
        EXPECT_FLOAT_EQ(canvas.sizeOn(c.screen).x, c.size.x) << c.name;
        EXPECT_FLOAT_EQ(canvas.sizeOn(c.screen).y, c.size.y) << c.name;
    }
}

TEST(CanvasScaleTest, SettingsProblemsAreNamed) {
    struct Case {
        const char* name;
        glm::vec2 size;
        float match;
        const char* problem;  // a part of the message; "" when sound
    };
    const Case cases[] = {
        {"default", {1280, 720}, 1.0f, ""},
        {"zero width", {0, 720}, 1.0f, "size must be positive"},
        {"match above 1", {1280, 720}, 1.5f, "matchWidthOrHeight"},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.size = c.size;
        canvas.matchWidthOrHeight = c.match;
        const std::string problem = canvas.settingsProblem();
        // An empty expectation needs an exact compare: every string contains the empty string, so
        // HasSubstr would pass whatever the problem.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_THAT(problem, ::testing::HasSubstr(c.problem)) << c.name;
    }
    RectTransform rect;
    EXPECT_EQ(rect.settingsProblem(), "");
    rect.anchorMin = {0.6f, 0.0f};
    rect.anchorMax = {0.5f, 1.0f};
    EXPECT_THAT(rect.settingsProblem(), ::testing::HasSubstr("lies above anchorMax"));
    // Now anchorMin lies below anchorMax again, which leaves the range as the one thing wrong.
    rect.anchorMin = {-0.1f, 0.0f};
    EXPECT_THAT(rect.settingsProblem(), ::testing::HasSubstr("must lie in [0, 1]"));
}

class CanvasLayoutTest : public RuntimeFixture {
protected:
    GameObject& canvasObject(std::string name, int sortOrder = 0) {
        GameObject& o = object(std::move(name));
        Canvas& c = *o.addComponent<Canvas>();
        c.sortOrder = sortOrder;
        return o;
    }
    // The position is that of the pivot, measured from the parent's origin, which is the parent's
    // own pivot point if it is a rectangle. The defaults put the pivot at the centre and both
    // anchors at the lower left corner, where growth of the canvas has no effect.
    GameObject& rect(std::string name, GameObject& parent, glm::vec2 position, glm::vec2 size,
                     glm::vec2 pivot = {0.5f, 0.5f}, glm::vec2 anchorMin = {0.0f, 0.0f},
                     glm::vec2 anchorMax = {0.0f, 0.0f}) {
        GameObject& o = object(std::move(name), &parent);
        o.transform().setLocalPosition(glm::vec3(position, 0.0f));
        RectTransform& r = *o.addComponent<RectTransform>();
        r.size = size;
        r.pivot = pivot;
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        return o;
    }
    std::vector<CanvasRect> layout(LayoutScope scope = LayoutScope::Shown) {
        std::vector<CanvasRect> out;
        layoutCanvases(rt(), out, scope);
        return out;
    }
    // The pointer reaches into the vector given, so it is good only while that vector lives; null
    // means no rectangle has the path.
    static const CanvasRect* at(const std::vector<CanvasRect>& layout, std::string_view path) {
        for (const CanvasRect& r : layout)
            if (r.object->path() == path) return &r;
        return nullptr;
    }
    static std::vector<std::string> paths(const std::vector<CanvasRect>& layout) {
        std::vector<std::string> out;
        for (const CanvasRect& r : layout) out.push_back(r.object->path());
        return out;
    }
};

// One canvas of 1280x720 (matching its height) laid out on several screens. The positions are
// those of the reference layout; anchors decide what follows a canvas of another size.
TEST_F(CanvasLayoutTest, RectanglesFollowPivotParentsAndAnchors) {
    start();
    GameObject& canvas = canvasObject("Canvas");
    rect("Center", canvas, {640, 360}, {100, 50});
    rect("Corner", canvas, {0, 0}, {200, 100}, {0, 0});
    // With the pivot at the upper right corner, the rectangle reaches back from it: 1280 - 200 =
    // 1080 and 720 - 100 = 620.
    rect("TopRightPivot", canvas, {1280, 720}, {200, 100}, {1, 1});
    GameObject& panel = rect("Panel", canvas, {300, 200}, {400, 300});
    // Offset from the panel's pivot at (300, 200), not from its corner: the centre is (310, 180),
    // so the rectangle starts at (290, 160).
    rect("Child", panel, {10, -20}, {40, 40});
    GameObject& group = object("Group", &panel);  // no rectangle of its own
    // A plain object between two rectangles just adds its offset: 300 + 50 and 200 + 50 put
    // Grandchild's lower left corner at (350, 250).
    group.transform().setLocalPosition({50, 50, 0});
    rect("Grandchild", group, {0, 0}, {20, 10}, {0, 0});
    // Anchored to the upper right corner, it moves by all that the canvas grows. On the wide
    // screen that is 1280, so its left edge goes from 1160 to 2440; on the tall one it is -960,
    // giving 200.
    rect("TopRight", canvas, {1200, 680}, {80, 40}, {0.5f, 0.5f}, {1, 1}, {1, 1});
    // Anchored halfway, it moves by half the growth: on the wide screen 640 + 640 = 1280 for its
    // centre, so 1230 to 1330.
    rect("Middle", canvas, {640, 360}, {100, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
    rect("Stretch", canvas, {0, 0}, {1280, 720}, {0, 0}, {0, 0}, {1, 1});
    // Stretches in x alone. Both y anchors are 1, so it keeps its height of 60 and hangs from the
    // top edge.
    GameObject& bar = rect("Bar", canvas, {640, 720}, {1280, 60}, {0.5f, 1}, {0, 1}, {1, 1});
    // Anchored in the bar rather than the canvas. On the wide screen the bar grows to 2560, and
    // the centre stays 20 from its right end: 2540, so 2530 to 2550. BarStart keeps the same 20
    // from the left end.
    rect("BarEnd", bar, {620, -30}, {20, 20}, {0.5f, 0.5f}, {1, 0.5f}, {1, 0.5f});
    rect("BarStart", bar, {-620, -30}, {20, 20});

    struct Case {
        const char* screen_;
        glm::vec2 screen;
        const char* path;
        glm::vec2 min, max;
    };
    const Case cases[] = {
        {"headless", {0, 0}, "Canvas/Center", {590, 335}, {690, 385}},
        {"headless", {0, 0}, "Canvas/Corner", {0, 0}, {200, 100}},
        {"headless", {0, 0}, "Canvas/TopRightPivot", {1080, 620}, {1280, 720}},
        {"headless", {0, 0}, "Canvas/Panel", {100, 50}, {500, 350}},
        {"headless", {0, 0}, "Canvas/Panel/Child", {290, 160}, {330, 200}},
        {"headless", {0, 0}, "Canvas/Panel/Group/Grandchild", {350, 250}, {370, 260}},
        {"headless", {0, 0}, "Canvas/TopRight", {1160, 660}, {1240, 700}},
        {"headless", {0, 0}, "Canvas/Stretch", {0, 0}, {1280, 720}},
        {"same aspect", {1920, 1080}, "Canvas/TopRight", {1160, 660}, {1240, 700}},
        {"same aspect", {1920, 1080}, "Canvas/Stretch", {0, 0}, {1280, 720}},
        // 2560x720: the canvas is 2560 wide, as high as its reference.
        {"wide", {2560, 720}, "Canvas/Center", {590, 335}, {690, 385}},
        {"wide", {2560, 720}, "Canvas/Panel/Child", {290, 160}, {330, 200}},
        {"wide", {2560, 720}, "Canvas/TopRight", {2440, 660}, {2520, 700}},
        {"wide", {2560, 720}, "Canvas/Middle", {1230, 310}, {1330, 410}},
        {"wide", {2560, 720}, "Canvas/Stretch", {0, 0}, {2560, 720}},
        {"wide", {2560, 720}, "Canvas/Bar", {0, 660}, {2560, 720}},
        {"wide", {2560, 720}, "Canvas/Bar/BarEnd", {2530, 680}, {2550, 700}},
        {"wide", {2560, 720}, "Canvas/Bar/BarStart", {10, 680}, {30, 700}},
        // 640x1440, matching height: the canvas is 320x720, narrower than its reference.
        {"tall", {640, 1440}, "Canvas/TopRight", {200, 660}, {280, 700}},
        {"tall", {640, 1440}, "Canvas/Stretch", {0, 0}, {320, 720}},
        {"tall", {640, 1440}, "Canvas/Middle", {110, 310}, {210, 410}},
    };
    for (const Case& c : cases) {
        rt().input().setScreenSize(c.screen);
        const std::vector<CanvasRect> all = layout();
        const CanvasRect* r = at(all, c.path);
        ASSERT_NE(r, nullptr) << c.screen_ << " " << c.path;
        EXPECT_EQ(r->min, c.min) << c.screen_ << " " << c.path;
        EXPECT_EQ(r->max, c.max) << c.screen_ << " " << c.path;
    }
}

// Canvases come in rising sortOrder, Back at 0 before Top at 5, although Top was made first.
// Within a canvas a parent comes before its children and siblings keep their order. Inner's 9 has
// no effect, and it gives no entry itself because it has no rectangle.
TEST_F(CanvasLayoutTest, OrderIsBackToFrontAndScopeChoosesHiddenObjects) {
    start();
    GameObject& top = canvasObject("Top", 5);
    rect("A", top, {0, 0}, {10, 10});
    GameObject& back = canvasObject("Back");
    GameObject& panel = rect("Panel", back, {0, 0}, {10, 10});
    rect("First", panel, {0, 0}, {10, 10});
    rect("Second", panel, {0, 0}, {10, 10});
    rect("Later", back, {0, 0}, {10, 10});
    GameObject& hidden = rect("Hidden", back, {0, 0}, {10, 10});
    rect("Inside", hidden, {0, 0}, {10, 10});
    hidden.setActive(false);
    GameObject& inner = canvasObject("Inner", 9);  // a canvas inside a canvas is part of it
    inner.setParent(&back);
    rect("InInner", inner, {0, 0}, {10, 10});
    // Sorts between Back and Top, so its place in the full list shows that a canvas switched off
    // is still sorted.
    GameObject& off = canvasObject("Off", 1);
    rect("X", off, {0, 0}, {10, 10});
    off.setActive(false);

    EXPECT_THAT(paths(layout()), ElementsAre("Back/Panel", "Back/Panel/First", "Back/Panel/Second",
                                             "Back/Later", "Back/Inner/InInner", "Top/A"));
    const std::vector<CanvasRect> all = layout(LayoutScope::All);
    EXPECT_THAT(paths(all), ElementsAre("Back/Panel", "Back/Panel/First", "Back/Panel/Second",
                                        "Back/Later", "Back/Hidden", "Back/Hidden/Inside",
                                        "Back/Inner/InInner", "Off/X", "Top/A"));
    // Inside and X are active themselves; shown is false for them because a parent is not.
    EXPECT_FALSE(at(all, "Back/Hidden/Inside")->shown);
    EXPECT_FALSE(at(all, "Off/X")->shown);
    EXPECT_TRUE(at(all, "Top/A")->shown);
}

// A canvas inside another that sorts on its own leaves the outer one's run: it goes where its
// sortOrder puts it among the canvases (after outermost ones of the same order), laid out
// where it stands in the outer canvas, which scales it. The way a level's modal panels draw
// over a canvas of hints while its in-play controls draw below them.
TEST_F(CanvasLayoutTest, AnInnerCanvasThatSortsOnItsOwnTakesItsOwnPlace) {
    start();
    rt().input().setScreenSize({2560, 1440});  // twice the reference: the outer canvas scales
    GameObject& outer = canvasObject("Outer", 2);
    GameObject& controls = object("Controls", &outer);
    controls.transform().setLocalPosition({100, 0, 0});
    Canvas& own = *controls.addComponent<Canvas>();
    own.overrideSorting = true;
    // Equal to Level's order, so the rule for ties decides: the outermost canvas comes first.
    own.sortOrder = 0;
    own.size = {10, 10};  // not used: the outer canvas lays it out
    rect("Stick", controls, {50, 50}, {20, 20});
    rect("Corner", controls, {0, 0}, {20, 20}, {0.5f, 0.5f}, {1, 1}, {1, 1});
    rect("Panel", outer, {640, 360}, {100, 100});
    GameObject& hints = canvasObject("Hints", 1);
    rect("Hint", hints, {640, 100}, {100, 20});
    GameObject& level = canvasObject("Level", 0);
    rect("Ground", level, {0, 0}, {10, 10});

    const std::vector<CanvasRect> laid = layout();
    EXPECT_THAT(paths(laid), ElementsAre("Level/Ground", "Outer/Controls/Stick",
                                         "Outer/Controls/Corner", "Hints/Hint", "Outer/Panel"));
    const CanvasRect& stick = *at(laid, "Outer/Controls/Stick");
    EXPECT_EQ(stick.canvas, outer.getComponent<Canvas>());
    // Controls stands at (100, 0), so Stick is centred at (150, 50) and starts at (140, 40).
    EXPECT_EQ(stick.min, glm::vec2(140, 40));
    // The outer canvas is 1280x720 here too (it keeps its height): nothing grew.
    EXPECT_EQ(at(laid, "Outer/Controls/Corner")->min, glm::vec2(90, -10));
    EXPECT_EQ(layoutCanvasOf(*stick.object), outer.getComponent<Canvas>());
    own.overrideSorting = false;
    EXPECT_THAT(paths(layout()), ElementsAre("Level/Ground", "Hints/Hint", "Outer/Controls/Stick",
                                             "Outer/Controls/Corner", "Outer/Panel"));
}

// Puts its object at (300, 400) every frame: a stored layout's applier in miniature.
struct PutAt : Component {
    static constexpr std::string_view kTypeName = "PutAt";
    static void describe(TypeTable<PutAt>&) {}
    void onFrame() override { gameObject().transform().setLocalPosition({300, 400, 0}); }
};

// An object that follows an edge moves itself by its share of what the canvas grew, every
// frame; a component after it on the same object may put it elsewhere, and that place stands.
TEST_F(CanvasLayoutTest, AnObjectFollowsItsEdgeAndALaterPlacementWins) {
    start();
    GameObject& canvas = canvasObject("Canvas");
    // Its anchors stay at the lower left, so the layout itself does not move it and the growth is
    // counted once.
    GameObject& right = rect("Right", canvas, {1150, 170}, {100, 100});
    right.addComponent<CanvasEdgeFollow>()->follow = {1, 0};
    GameObject& top = rect("Top", canvas, {640, 690}, {100, 40});
    top.addComponent<CanvasEdgeFollow>()->follow = {0.5f, 1};
    GameObject& placed = rect("Placed", canvas, {1150, 300}, {100, 100});
    placed.addComponent<CanvasEdgeFollow>()->follow = {1, 0};
    placed.addComponent<PutAt>();
    // The growth is against a width of 1280. 2340x1080 has scale 1.5 and is 1560 wide, so +280;
    // 1024x768 is 960 wide, so -320. The last screen is the reference again: an object that kept
    // adding growth to wherever it stood would not be back at its start.
    for (const auto& [screen, grownX] : std::vector<std::pair<glm::vec2, float>>{
             {{2340, 1080}, 280}, {{1024, 768}, -320}, {{1280, 720}, 0}}) {
        rt().input().setScreenSize(screen);
        frames(1);
        // 1024x768 keeps the height: a canvas 959.99994 wide, to a float's rounding.
        auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 0.01f; };
        EXPECT_TRUE(near(right.transform().worldPosition(), {1150 + grownX, 170, 0})) << grownX;
        EXPECT_TRUE(near(top.transform().worldPosition(), {640 + grownX / 2, 690, 0})) << grownX;
        EXPECT_EQ(placed.transform().worldPosition(), glm::vec3(300, 400, 0));
        // 1150 less half the width of 100 is 1100. The temporary list lives to the end of the
        // statement, so the pointer into it is still good.
        EXPECT_NEAR(at(layout(), "Canvas/Right")->min.x, 1100 + grownX, 0.01f);
    }
    CanvasEdgeFollow bad;
    bad.follow = {1.5f, 0};
    EXPECT_THAT(typeOf<CanvasEdgeFollow>().validate(bad),
                ::testing::HasSubstr("must lie in [0, 1]"));
}

}  // namespace
}  // namespace sl::rt_test
