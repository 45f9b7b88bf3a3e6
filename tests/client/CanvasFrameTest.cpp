/*
 * Checks how the canvas is fitted to a window and how a pointer position finds its button. The
 * first test works on the geometry alone; the others open the real main menu, rebuild a
 * CanvasFrame from it and query the result. Canvas points have their origin at the bottom left
 * with y upwards, window points at the top left with y downwards, so each conversion flips y. A
 * frame shows the scene as it was at its last rebuild.
 */
#include <gtest/gtest.h>

#include "apps/strikeline/CanvasFrame.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/Button.hpp"
#include "session/Boot.hpp"
#include "session/Session.hpp"

namespace sl::client {
namespace {

// The smaller of the two window-to-canvas ratios sets the scale, and the space left is split
// evenly. For 1000x720 that is 1000 / 1280 = 0.78125, so the height is 562.5 and each bar (720 -
// 562.5) / 2 = 78.75. For 1600x720 the scale is 1 and the side bars are 160.
TEST(Screen, TheCanvasAspectIsKeptWithBarsAround) {
    struct Case {
        glm::vec2 window;
        glm::vec2 origin, size;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0}, {1280, 720}},
        {{2560, 1440}, {0, 0}, {2560, 1440}},
        {{1000, 720}, {0, 78.75f}, {1000, 562.5f}},
        {{1600, 720}, {160, 0}, {1280, 720}},
    };
    for (const Case& c : cases) {
        const Screen s = Screen::fit(c.window, {1280, 720});
        EXPECT_EQ(s.origin, c.origin) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(s.size, c.size) << c.window.x << "x" << c.window.y;
        const CanvasViewport v{s.size.x / 1280.0f, s};
        const glm::vec2 bottomLeft = v.toWindow({0, 0});
        EXPECT_EQ(bottomLeft, glm::vec2(s.origin.x, s.origin.y + s.size.y));
        // Exact equality holds here because these scales and offsets are exact in binary floating
        // point.
        EXPECT_EQ(v.toCanvas(v.toWindow({110, 60})), glm::vec2(110, 60));
    }
}

// The main menu of the real content, laid out on a window twice the reference size.
struct CanvasFrameTest : ::testing::Test {
    std::unique_ptr<session::Session> session;
    CanvasFrame frame;
    const Screen screen{{0, 0}, {2560, 1440}};

    void SetUp() override {
        auto content = sl::session::loadGameContent(STRIKELINE_CONTENT_DIR);
        ASSERT_TRUE(content) << content.error();
        auto s = session::Session::open(content.value(), std::nullopt, nullptr);
        ASSERT_TRUE(s) << s.error();
        session = std::move(s).value();
        Runtime& rt = session->runtime();
        rt.input().setScreenSize(screen.size);
        rt.launch();
        for (int i = 0; i < 180; ++i) session->frame(60);
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on
        // the session and on this scene.
        ASSERT_EQ(rt.activeScene()->name(), "MainMenu");
    }
    // The window position of a canvas point at this scale.
    glm::vec2 at(glm::vec2 canvas) const { return {canvas.x * 2.0f, 1440.0f - canvas.y * 2.0f}; }
    // Rebuilds before every query, so a panel switched on or off just before is taken into
    // account. An empty string means no button was found: at({110, 60}) is (220, 1320) in the
    // window.
    std::string hit(glm::vec2 canvas) {
        frame.rebuild(session->runtime(), screen);
        const Button* b = frame.buttonAt(at(canvas));
        return b ? b->gameObject().name() : "";
    }
};

TEST_F(CanvasFrameTest, APointerPressesTheButtonDrawnUnderIt) {
    EXPECT_EQ(hit({110, 60}), "ShopButton") << "on its label";
    EXPECT_EQ(hit({40, 40}), "ShopButton") << "near its corner";
    EXPECT_EQ(hit({1040, 225}), "Play");
    EXPECT_EQ(hit({640, 360}), "") << "the empty middle of the menu";
    EXPECT_EQ(frame.toCanvas(at({110, 60})), glm::vec2(110, 60));
}

TEST_F(CanvasFrameTest, AShownPanelOnTopTakesThePointer) {
    GameObject* message = session->runtime().objectAtPath("Canvas/ADSNotAvailable");
    ASSERT_NE(message, nullptr);
    message->setActive(true);
    EXPECT_EQ(hit({110, 60}), "") << "the message covers the shop button";
    message->setActive(false);
    EXPECT_EQ(hit({110, 60}), "ShopButton");
}

TEST_F(CanvasFrameTest, ItemsComeBackToFrontWithWhatTheyDraw) {
    frame.rebuild(session->runtime(), screen);
    ASSERT_FALSE(frame.items().empty());
    ASSERT_EQ(frame.canvases().size(), 1u);
    EXPECT_FLOAT_EQ(frame.canvases()[0].viewport.scale, 2.0f);
    // The starting values make a missing item fail the order check below: without the panel its
    // index is past the end, and without the button its index is 0.
    std::size_t panel = frame.items().size(), shop = 0;
    for (std::size_t i = 0; i < frame.items().size(); ++i) {
        const std::string& name = frame.items()[i].object->name();
        if (name == "MainmenuPanel") panel = i;
        if (name == "ShopButton") shop = i;
    }
    EXPECT_LT(panel, shop) << "a parent draws before its children";
    EXPECT_NE(frame.items()[shop].button, nullptr);
    EXPECT_NE(frame.items()[shop].image, nullptr);
}

}  // namespace
}  // namespace sl::client
