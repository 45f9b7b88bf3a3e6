/*
 * Drives the input layer as a device would: key, pointer and look events go into the InputQueue, a
 * frame latches them, and the Input state plus a journal of handler calls show the outcome.
 * PointerProbe writes that journal and StoringHandle acts on a drag, while the fixtures build
 * canvases of 100x100 squares at known corners for the pointer to land on. Queued events have no
 * effect until a frame runs, so a test queues first, steps next and reads last. The hit-testing
 * tests skip the queue and ask a computed canvas layout directly.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "RuntimeTestSupport.hpp"
#include "runtime/input/InputQueue.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/input/PointerHandlers.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/HitTest.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/RectTransform.hpp"
#include "runtime/ui/Text.hpp"

namespace sl::rt_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Journals every pointer event it receives, as "<object>.<event>(pointer x,y d=dx,dy)@frame".
class PointerProbe : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public DragHandler {
public:
    static constexpr std::string_view kTypeName = "PointerProbe";
    int clicks = 0;
    static void describe(TypeTable<PointerProbe>& t) {
        t.field("clicks", &PointerProbe::clicks);
        // Makes Click callable by name, which is how the Button in
        // AButtonIsPressedByAPointerAsByAClick reaches a probe on another object.
        t.operation("Click", &PointerProbe::Click);
    }
    void Click() { ++clicks; }

    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    void onBeginDrag(const PointerEvent& e) override { note("begin", e); }
    void onDrag(const PointerEvent& e) override { note("drag", e); }
    void onEndDrag(const PointerEvent& e) override { note("end", e); }

private:
    // Packs pointer id, position and delta into one string, so an expectation such as "A.drag(0
    // 25,12 d=5,2)@4" checks them together with object, order and frame. The call inside must be
    // qualified because this member hides the free function of the same name.
    void note(std::string_view what, const PointerEvent& e) const {
        rt_test::note(*this, gameObject().name(),
                      fmt::format("{}({} {},{} d={},{})", what, e.pointer, e.position.x,
                                  e.position.y, e.delta.x, e.delta.y));
    }
};

// A layout handle as the touch-control editor uses one: each drag step puts the handle's pivot
// under the pointer the runtime reports and stores where it went.
class StoringHandle : public Component, public DragHandler {
public:
    static constexpr std::string_view kTypeName = "StoringHandle";
    static void describe(TypeTable<StoringHandle>&) {}
    // The event argument goes unused: the position comes from the runtime's input state, so the
    // test also proves that this state is up to date when a drag handler runs. Each call
    // overwrites the same three keys, which leaves the values of the last drag step in the store.
    void onDrag(const PointerEvent&) override {
        const glm::vec2 at = runtime().input().pointer();
        gameObject().transform().setWorldPosition(glm::vec3(at, 0.0f));
        // Read back from the transform instead of reusing `at`, so the saved numbers are the
        // position the handle has after the move.
        const glm::vec3 stored = gameObject().transform().worldPosition();
        store().setString("Customized1", "true");
        store().setFloat("FireX", stored.x);
        store().setFloat("FireY", stored.y);
    }
};

class InputTest : public RuntimeFixture {
protected:
    // The write side for tests. input() below is the read side and const, so tests change input
    // state by queueing events and running a frame.
    InputQueue& queue() { return rt().inputQueue(); }
    const Input& input() { return rt().input(); }

    GameObject& canvas(std::string name = "Canvas", int sortOrder = 0) {
        GameObject& o = object(std::move(name));
        o.addComponent<Canvas>()->sortOrder = sortOrder;
        return o;
    }
    // A 100x100 square with its bottom-left corner at `corner`, drawn as an Image.
    GameObject& square(std::string name, GameObject& parent, glm::vec2 corner,
                       bool withImage = true) {
        GameObject& o = object(std::move(name), &parent);
        // A world position, so a child's corner is given in the same coordinates as its parent's:
        // Child at (350, 0) under Parent at (300, 0) starts at x 350, not 650.
        o.transform().setWorldPosition(glm::vec3(corner, 0.0f));
        RectTransform& r = *o.addComponent<RectTransform>();
        r.size = {100, 100};
        // With the pivot in the lower left corner the object's position is that corner, so a
        // square at (50, 0) covers x 50 to 150 and y 0 to 100.
        r.pivot = {0, 0};
        // Without an Image the rectangle draws nothing and is not hit until the caller adds a Text
        // or an Image of its own.
        if (withImage) o.addComponent<Image>();
        return o;
    }
    PointerProbe& receiver(GameObject& o) { return *o.addComponent<PointerProbe>(); }
};

// Each frame's events are queued together and the three flags are read after the frame that
// latches them. Down and up mark changes within that frame, held is the state at its end: a tap
// gives "DU" without "H", while releasing and pressing again gives "DHU". A repeated press of a
// held key and a release of a key that is up change nothing.
TEST_F(InputTest, KeysGoDownStayHeldAndGoUp) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> frames;  // per frame: "+c" press, "-c" release,
                                                       // "*c" tap; c a letter
        std::vector<std::string> seen;                 // per frame: "D" down, "H" held, "U" up
    };
    const Case cases[] = {
        {"press, hold, release", {{"+a"}, {}, {"-a"}, {}}, {"DH", "H", "U", ""}},
        {"tap", {{"*a"}, {}}, {"DU", ""}},
        {"press twice is one press", {{"+a", "+a"}, {"+a"}, {"-a"}}, {"DH", "H", "U"}},
        {"release without press", {{"-a"}, {}}, {"", ""}},
        {"release and press again in one frame", {{"+a"}, {"-a", "+a"}, {}}, {"DH", "DHU", "H"}},
    };
    for (const Case& c : cases) {
        // A new runtime per case, so no key state carries over from the case before.
        start();
        std::vector<std::string> seen;
        for (const auto& events : c.frames) {
            for (const std::string& e : events) {
                const int code = keycode::letter(e[1]);
                if (e[0] == '+') queue().pressKey(code);
                if (e[0] == '-') queue().releaseKey(code);
                if (e[0] == '*') queue().tapKey(code);
            }
            frames(1);
            const int a = keycode::letter('a');
            seen.push_back(std::string(input().keyDown(a) ? "D" : "") +
                           (input().keyHeld(a) ? "H" : "") + (input().keyUp(a) ? "U" : ""));
        }
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

TEST_F(InputTest, KeyCodesFollowTheRulesNumbering) {
    // kT and the digits have the ASCII codes of lowercase 't' and of '0' to '9', while the
    // function keys start above the ASCII range.
    EXPECT_EQ(keycode::kT, 116);
    EXPECT_EQ(keycode::digit(0), 48);
    EXPECT_EQ(keycode::digit(9), 57);
    EXPECT_EQ(keycode::kF1, 282);
    EXPECT_EQ(keycode::function(15), keycode::kF15);
}

// Overlapping squares; each point names what a pointer there hits first.
TEST_F(InputTest, HitTestingFindsTheTopMostRaycastTarget) {
    start();
    GameObject& back = canvas("Back");
    GameObject& front = canvas("Front", 1);
    square("Under", back, {0, 0});
    square("Over", back, {50, 0});  // a later sibling: on top of Under
    GameObject& parent = square("Parent", back, {300, 0});
    square("Child", parent, {350, 0});  // a child: on top of its parent
    GameObject& label = square("Label", back, {500, 0}, false);
    label.addComponent<Text>();  // text is hit too
    square("BelowGlass", back, {600, 0});
    GameObject& glass = square("Glass", back, {600, 0}, false);  // on top, and opts out
    glass.addComponent<Image>()->raycastTarget = false;
    square("Frame", back, {800, 0}, false);  // a rectangle with nothing drawn
    // Two more ways not to be hit although the pointer is within the square: an inactive object,
    // and an Image that is present but disabled.
    square("Hidden", back, {900, 0}).setActive(false);
    square("Dimmed", back, {1000, 0}).getComponent<Image>()->setEnabled(false);
    square("FrontCanvas", front, {0, 200});
    square("BackCanvas", back, {0, 200});  // later in load order, but the lower canvas

    struct Case {
        glm::vec2 at;
        const char* hit;  // "" for none
    };
    // Edges belong to the rectangle: Over covers x 50 to 150, so (150, 100), its top right corner,
    // still hits it and (151, 10) does not. (60, 10) lies in both Under and Over, and the later
    // sibling wins.
    const Case cases[] = {
        {{10, 10}, "Under"},  {{60, 10}, "Over"},        {{150, 100}, "Over"},
        {{151, 10}, ""},      {{310, 10}, "Parent"},     {{360, 10}, "Child"},
        {{510, 10}, "Label"}, {{610, 10}, "BelowGlass"}, {{810, 10}, ""},
        {{910, 10}, ""},      {{1010, 10}, ""},          {{10, 210}, "FrontCanvas"},
        {{-1, 10}, ""},       {{0, 0}, "Under"},
    };
    std::vector<CanvasRect> layout;
    layoutCanvases(rt(), layout);
    for (const Case& c : cases) {
        const GameObject* hit = hitTest(layout, c.at);
        EXPECT_EQ(hit ? hit->name() : "", c.hit) << "at " << c.at.x << "," << c.at.y;
    }
    // Once Glass takes part in raycasts, it is the hit at the very point where BelowGlass was
    // found before.
    glass.getComponent<Image>()->raycastTarget = true;
    layoutCanvases(rt(), layout);
    EXPECT_EQ(hitTest(layout, {610, 10}), &glass);
}

// A finger taps where the target is seen: its centre, else a part nothing covers.
TEST_F(InputTest, ATapLandsOnAPartOfTheTargetThatNothingCovers) {
    start();
    GameObject& back = canvas("Back");
    GameObject& under = square("Under", back, {0, 0});
    GameObject& over = square("Over", back, {50, 0});  // covers Under's centre and right half
    GameObject& parent = square("Parent", back, {300, 0});
    square("Child", parent, {350, 0});  // inside its parent: a tap there still reaches it
    GameObject& buried = square("Buried", back, {600, 0});
    GameObject& lid = square("Lid", back, {600, 0});
    GameObject& hidden = square("Hidden", back, {900, 0});
    hidden.setActive(false);

    std::vector<CanvasRect> layout;
    layoutCanvases(rt(), layout);
    // Under's centre (50, 50) lies on Over's left edge, which counts as covered, so the tap moves
    // to (25, 50), the middle of the free left half. Parent keeps its centre (350, 50) although
    // Child starts there, because a hit on a descendant still reaches it.
    EXPECT_EQ(tapPoint(layout, under), glm::vec2(25, 50));
    EXPECT_EQ(tapPoint(layout, over), glm::vec2(100, 50));
    EXPECT_EQ(tapPoint(layout, parent), glm::vec2(350, 50));
    const GameObject* cover = nullptr;
    // Lid has exactly Buried's rectangle, so no free part is left; the result is empty and the
    // covering object is reported.
    EXPECT_EQ(tapPoint(layout, buried, &cover), std::nullopt);
    EXPECT_EQ(cover, &lid);
    // An inactive target has no tap point either, but nothing covers it. `cover` still holds Lid
    // from the call above, so this also checks that it is reset to null.
    EXPECT_EQ(tapPoint(layout, hidden, &cover), std::nullopt);
    EXPECT_EQ(cover, nullptr);
}

// Two probes on one canvas: A covers x 0 to 100 and B x 200 to 300, both y 0 to 100, with empty
// space between them. Setting up uses frame 1, so the first events a test queues are journaled in
// frame 2.
class PointerEventsTest : public InputTest {
protected:
    // Also called again by the table-driven tests below. It builds a new runtime, which restarts
    // the frame count and points a and b at new objects, so each case can expect the same frame
    // numbers.
    void SetUp() override {
        start();
        GameObject& c = canvas();
        a = &square("A", c, {0, 0});
        receiver(*a);
        b = &square("B", c, {200, 0});
        receiver(*b);
        GameObject& label = square("Label", *b, {200, 0}, false);
        label.addComponent<Text>();  // covers B: events bubble to B
        frames(1);
        take();
    }
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

TEST_F(PointerEventsTest, PressAndReleaseInPlaceIsAClick) {
    ASSERT_TRUE(queue().pointerDown(0, {10, 10}));
    ASSERT_TRUE(queue().pointerUp(0));
    EXPECT_THAT(take(), IsEmpty()) << "latched in the next frame";
    frames(1);
    EXPECT_THAT(takeEvents(), ElementsAre("A.down(0 10,10 d=0,0)@2", "A.up(0 10,10 d=0,0)@2",
                                          "A.click(0 10,10 d=0,0)@2"));
    // Press and release fell in one frame, so both edges are reported although the pointer ends up
    // not down.
    EXPECT_FALSE(input().pointerState(0).down);
    EXPECT_TRUE(input().pointerState(0).pressedThisFrame);
    EXPECT_TRUE(input().pointerState(0).releasedThisFrame);
}

// A drag begins once the pointer is 10 or more from where it went down: (10, 19) is 9 away and
// stays a click, (20, 10) is exactly 10 away and drags. The delta counts from the previous
// position, not from the press: after the short move to (5, 5), going to (250, 50) gives 245,45. A
// begun drag rules out the click even if the pointer returns, ends with up before end, and stays
// with A even over B.
TEST_F(PointerEventsTest, MovingPastTheThresholdMakesADragInsteadOfAClick) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> moves;  // after going down at (10, 10), one frame each
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"below the threshold",
         {{15, 10}, {10, 19}},
         {"A.down(0 10,10 d=0,0)@2", "A.up(0 10,19 d=0,0)@5", "A.click(0 10,19 d=0,0)@5"}},
        {"exactly the threshold",
         {{20, 10}, {25, 12}},
         {"A.down(0 10,10 d=0,0)@2", "A.begin(0 20,10 d=10,0)@3", "A.drag(0 20,10 d=10,0)@3",
          "A.drag(0 25,12 d=5,2)@4", "A.up(0 25,12 d=0,0)@5", "A.end(0 25,12 d=0,0)@5"}},
        {"dragged away and back is still no click",
         {{80, 10}, {10, 10}},
         {"A.down(0 10,10 d=0,0)@2", "A.begin(0 80,10 d=70,0)@3", "A.drag(0 80,10 d=70,0)@3",
          "A.drag(0 10,10 d=-70,0)@4", "A.up(0 10,10 d=0,0)@5", "A.end(0 10,10 d=0,0)@5"}},
        {"released over another object",
         {{5, 5}, {250, 50}},
         {"A.down(0 10,10 d=0,0)@2", "A.begin(0 250,50 d=245,45)@4", "A.drag(0 250,50 d=245,45)@4",
          "A.up(0 250,50 d=0,0)@5", "A.end(0 250,50 d=0,0)@5"}},
    };
    for (const Case& c : cases) {
        SetUp();
        (void)queue().pointerDown(0, {10, 10});
        frames(1);
        for (glm::vec2 to : c.moves) {
            (void)queue().pointerMove(0, to);
            // One frame per move, so the frame number in the journal tells which move caused an
            // event. With two moves the press is in frame 2, the moves in 3 and 4 and the release
            // in 5.
            frames(1);
        }
        (void)queue().pointerUp(0);
        frames(1);
        EXPECT_EQ(takeEvents(), c.events) << c.name;
    }
}

// The release is reported to the object that took the press, so A gets the up at (210, 10)
// although that point is on B, and B gets nothing. A click needs press and release to reach the
// same handler.
TEST_F(PointerEventsTest, ReleaseOverAnotherPressTargetIsNoClick) {
    queue().dragThreshold = 1000.0f;  // no drag: only where it goes up matters
    (void)queue().pointerDown(0, {10, 10});
    (void)queue().pointerMove(0, {210, 10});
    (void)queue().pointerUp(0);
    frames(1);
    EXPECT_THAT(takeEvents(), ElementsAre("A.down(0 10,10 d=0,0)@2", "A.up(0 210,10 d=0,0)@2"));
    // The label over B passes the press on to B.
    (void)queue().pointerDown(0, {250, 50});
    (void)queue().pointerUp(0);
    frames(1);
    EXPECT_THAT(takeEvents(), ElementsAre("B.down(0 250,50 d=0,0)@3", "B.up(0 250,50 d=0,0)@3",
                                          "B.click(0 250,50 d=0,0)@3"));
}

// A cancel reports up, and end if a drag was running, so a handler can undo its pressed state, but
// it gives no click even where a release would have.
TEST_F(PointerEventsTest, ACancelledPressLetsGoWithoutAClick) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> moves;  // after going down at (10, 10), in the same frame
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"in place", {}, {"A.down(0 10,10 d=0,0)@2", "A.up(0 10,10 d=0,0)@2"}},
        {"a drag",
         {{40, 10}},
         {"A.down(0 10,10 d=0,0)@2", "A.begin(0 40,10 d=30,0)@2", "A.drag(0 40,10 d=30,0)@2",
          "A.up(0 40,10 d=0,0)@2", "A.end(0 40,10 d=0,0)@2"}},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(queue().pointerDown(0, {10, 10}));
        for (glm::vec2 to : c.moves) (void)queue().pointerMove(0, to);
        ASSERT_TRUE(queue().pointerCancel(0));
        frames(1);
        EXPECT_EQ(takeEvents(), c.events) << c.name;
        EXPECT_FALSE(input().pointerState(0).down) << c.name;
        EXPECT_TRUE(input().pointerState(0).releasedThisFrame) << c.name;
    }
    // kMaxPointers is one past the last valid pointer number, so it is refused; an idle pointer
    // below is accepted without any event.
    EXPECT_FALSE(queue().pointerCancel(Input::kMaxPointers));
    ASSERT_TRUE(queue().pointerCancel(0));  // a pointer that is up: nothing happens
    frames(1);
    EXPECT_THAT(takeEvents(), IsEmpty());
}

TEST_F(PointerEventsTest, TwoPointersAtOnceKeepTheirOwnTargetsAndDeltas) {
    (void)queue().pointerDown(0, {10, 10});  // the left thumb on A, dragging
    frames(1);
    (void)queue().pointerMove(0, {40, 10});
    (void)queue().pointerDown(1, {250, 50});  // the right thumb taps B meanwhile
    (void)queue().pointerMove(0, {45, 20});
    frames(1);
    EXPECT_TRUE(input().pointerState(0).down);
    EXPECT_TRUE(input().pointerState(1).down);
    // The state sums the frame's movement, (10, 10) to (45, 20), while the handler got two drags
    // of 30,0 and 5,10. In the journal B's press stands between these two, as events of different
    // pointers keep the order they were queued in.
    EXPECT_EQ(input().pointerState(0).delta, glm::vec2(35, 10));
    EXPECT_EQ(input().pointerState(1).pressed.get(), b);
    (void)queue().pointerUp(1);
    (void)queue().pointerMove(0, {50, 20});
    frames(1);
    (void)queue().pointerUp(0);
    frames(1);
    EXPECT_THAT(takeEvents(), ElementsAre("A.down(0 10,10 d=0,0)@2", "A.begin(0 40,10 d=30,0)@3",
                                          "A.drag(0 40,10 d=30,0)@3", "B.down(1 250,50 d=0,0)@3",
                                          "A.drag(0 45,20 d=5,10)@3", "B.up(1 250,50 d=0,0)@4",
                                          "B.click(1 250,50 d=0,0)@4", "A.drag(0 50,20 d=5,0)@4",
                                          "A.up(0 50,20 d=0,0)@5", "A.end(0 50,20 d=0,0)@5"));
    // pointer() follows the last event of whichever pointer, here the release of pointer 0; a
    // release carries no position and keeps the last one.
    EXPECT_EQ(input().pointer(), glm::vec2(50, 20)) << "the latest pointer event";
}

// Pointer numbers outside 0 to kMaxPointers - 1 and positions that are not finite are turned away
// at the queue. Refusing a move leaves the press intact: after the infinite one the pointer is
// still at (10, 10), and its release is a click.
TEST_F(PointerEventsTest, BadPointerEventsAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(queue().pointerDown(-1, {10, 10}));
    EXPECT_FALSE(queue().pointerMove(Input::kMaxPointers, {10, 10}));
    EXPECT_FALSE(queue().pointerUp(Input::kMaxPointers));
    EXPECT_FALSE(queue().pointerDown(0, {nan, 10}));
    frames(1);
    EXPECT_THAT(takeEvents(), IsEmpty());
    ASSERT_TRUE(queue().pointerDown(0, {10, 10}));
    EXPECT_FALSE(queue().pointerMove(0, {inf, 10}));
    queue().look({nan, 0});
    ASSERT_TRUE(queue().pointerUp(0));
    frames(1);
    EXPECT_THAT(takeEvents(), ElementsAre("A.down(0 10,10 d=0,0)@3", "A.up(0 10,10 d=0,0)@3",
                                          "A.click(0 10,10 d=0,0)@3"));
    // A NaN that had been added to the sum would make this comparison fail, since NaN equals
    // nothing.
    EXPECT_EQ(input().lookDelta(), glm::vec2(0, 0));
}

TEST_F(PointerEventsTest, ATargetGoneBeforeTheReleaseGetsNothing) {
    (void)queue().pointerDown(0, {10, 10});
    frames(1);
    // destroy() only marks A; the next frame removes it. The pointer is still down with its target
    // gone, and the move of 50 that follows would otherwise start a drag.
    rt().destroy(*a);
    frames(1);
    take();
    (void)queue().pointerMove(0, {60, 10});
    (void)queue().pointerUp(0);
    frames(1);
    EXPECT_THAT(takeEvents(), IsEmpty());
    EXPECT_FALSE(input().pointerState(0).down);
}

// The button calls the named operation on its target, so the counter sits on a separate object
// that the pointer never touches. The release has to be on the button, x 400 to 500, but need not
// be where the press was.
TEST_F(PointerEventsTest, AButtonIsPressedByAPointerAsByAClick) {
    GameObject& c = *rt().objectAtPath("Canvas");
    GameObject& button = square("Button", c, {400, 0});
    GameObject& target = object("Target");
    PointerProbe& counter = receiver(target);
    Button& b = *button.addComponent<Button>();
    b.target = &target;
    b.operation = "Click";
    struct Case {
        const char* name;
        bool interactable;
        glm::vec2 release;
        int clicks;
    };
    const Case cases[] = {
        {"press and release", true, {410, 10}, 1},
        {"released elsewhere on it", true, {490, 90}, 1},
        {"not interactable", false, {410, 10}, 0},
        {"released off it", true, {510, 10}, 0},
    };
    for (const Case& cs : cases) {
        counter.clicks = 0;
        b.interactable = cs.interactable;
        // Going from (410, 10) to (490, 90) is about 113, far past the usual threshold; without
        // raising it this case would be a drag and no click.
        queue().dragThreshold = 1000.0f;
        (void)queue().pointerDown(0, {410, 10});
        (void)queue().pointerMove(0, cs.release);
        (void)queue().pointerUp(0);
        frames(1);
        EXPECT_EQ(counter.clicks, cs.clicks) << cs.name;
    }
}

TEST_F(InputTest, AHandleStoresThePointerPositionOnceATouchBecomesADrag) {
    start();
    GameObject& c = canvas();
    GameObject& panel = square("Panel", c, {0, 0});
    GameObject& handle = square("Fire", panel, {500, 300});
    handle.addComponent<StoringHandle>();
    // Pivot and position change together, so the handle still covers x 500 to 600 and y 300 to
    // 400; now its position is its centre, which is what the drag moves.
    handle.getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    handle.transform().setWorldPosition({550, 350, 0});

    // A touch that never moves far enough is no drag: nothing is stored, nothing moves.
    (void)queue().pointerDown(0, {550, 350});
    (void)queue().pointerMove(0, {556, 352});
    (void)queue().pointerUp(0);
    // The move to (556, 352) is about 6.3 from the press, below the threshold of 10.
    frames(1);
    EXPECT_FALSE(store.hasKey("Customized1"));
    EXPECT_EQ(handle.transform().worldPosition(), glm::vec3(550, 350, 0));

    // Dragged to (100, 200): the handle's pivot lands under the finger and that is stored.
    (void)queue().pointerDown(0, {550, 350});
    (void)queue().pointerMove(0, {300, 250});
    (void)queue().pointerMove(0, {100, 200});
    (void)queue().pointerUp(0);
    frames(1);
    EXPECT_EQ(store.getString("Customized1"), "true");
    EXPECT_EQ(store.getFloat("FireX"), 100.0f);
    EXPECT_EQ(store.getFloat("FireY"), 200.0f);
    std::vector<CanvasRect> layout;
    layoutCanvases(rt(), layout);
    const auto it = std::find_if(layout.begin(), layout.end(),
                                 [&](const CanvasRect& r) { return r.object == &handle; });
    ASSERT_NE(it, layout.end());
    // The pivot is the middle of the square, so the laid-out centre must equal the stored
    // position.
    EXPECT_EQ(it->center(), glm::vec2(100, 200));
}

// Calls within a frame add up, 1.5 + 0.5 and -2 + 1, and the sum starts from zero again in the
// next frame instead of lasting until the next look event.
TEST_F(InputTest, LookDeltaIsSummedPerFrame) {
    start();
    queue().look({1.5f, -2});
    queue().look({0.5f, 1});
    frames(1);
    EXPECT_EQ(input().lookDelta(), glm::vec2(2, -1));
    frames(1);
    EXPECT_EQ(input().lookDelta(), glm::vec2(0, 0));
}

}  // namespace
}  // namespace sl::rt_test
