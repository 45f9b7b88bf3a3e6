/*
 * Checks which input mode follows an SDL event. Each table row gives the mode before, one event
 * and the mode expected after, so no row depends on an earlier one. A row that expects no change
 * starts in the mode that a wrongly counted event would leave, so such a mistake shows.
 */
#include <gtest/gtest.h>

#include "apps/strikeline/InputMode.hpp"

namespace sl::client {
namespace {

// The braces zero the whole event, so motion distances and the mouse id are 0 until a test sets
// them.
SDL_Event event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST(InputMode, TheKindOfInputUsedLastChoosesTheMode) {
    SDL_Event motion = event(SDL_MOUSEMOTION);
    motion.motion.xrel = 3;
    SDL_Event stillMotion = event(SDL_MOUSEMOTION);
    SDL_Event fingerMouse = event(SDL_MOUSEBUTTONDOWN);
    fingerMouse.button.which = SDL_TOUCH_MOUSEID;
    // The copy keeps xrel at 3, so only the touch mouse id can be the reason this motion is
    // ignored.
    SDL_Event fingerMotion = motion;
    fingerMotion.motion.which = SDL_TOUCH_MOUSEID;
    struct Case {
        const char* what;
        InputMode before;
        SDL_Event e;
        InputMode after;
    };
    const Case cases[] = {
        {"a finger down", InputMode::Desktop, event(SDL_FINGERDOWN), InputMode::Touch},
        {"a finger moving", InputMode::Desktop, event(SDL_FINGERMOTION), InputMode::Touch},
        {"a key", InputMode::Touch, event(SDL_KEYDOWN), InputMode::Desktop},
        {"a mouse button", InputMode::Touch, event(SDL_MOUSEBUTTONDOWN), InputMode::Desktop},
        {"the wheel", InputMode::Touch, event(SDL_MOUSEWHEEL), InputMode::Desktop},
        {"a mouse moving", InputMode::Touch, motion, InputMode::Desktop},
        // SDL makes mouse events from touches: they are the finger's, not a mouse's.
        {"a touch's mouse button", InputMode::Touch, fingerMouse, InputMode::Touch},
        {"a touch's mouse motion", InputMode::Touch, fingerMotion, InputMode::Touch},
        {"a motion of nothing", InputMode::Touch, stillMotion, InputMode::Touch},
        {"a key going up", InputMode::Touch, event(SDL_KEYUP), InputMode::Touch},
        {"a finger going up", InputMode::Desktop, event(SDL_FINGERUP), InputMode::Desktop},
        {"the window", InputMode::Touch, event(SDL_WINDOWEVENT), InputMode::Touch},
    };
    for (const Case& c : cases) EXPECT_EQ(modeAfter(c.before, c.e), c.after) << c.what;
    EXPECT_EQ(inputModeNamed("touch"), InputMode::Touch);
    EXPECT_EQ(inputModeNamed("desktop"), InputMode::Desktop);
    // Names match by exact case; an unknown one gives an empty result.
    EXPECT_FALSE(inputModeNamed("Touch"));
}

}  // namespace
}  // namespace sl::client
