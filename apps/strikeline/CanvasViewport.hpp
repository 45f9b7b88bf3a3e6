#pragma once

#include <algorithm>
#include <glm/vec2.hpp>

namespace sl::client {

// The game's screen inside the window: the largest rectangle of the canvas's reference aspect
// that fits, centred, with bars around it, so a stored layout means the same place at every
// window size. Window pixels have the origin at the top left (y down).
struct Screen {
    glm::vec2 origin{0.0f};  // window position of the screen's top-left corner
    glm::vec2 size{1280.0f, 720.0f};

    static Screen fit(glm::vec2 window, glm::vec2 reference) {
        if (reference.x <= 0.0f || reference.y <= 0.0f) return {{0.0f, 0.0f}, window};
        const float s = std::min(window.x / reference.x, window.y / reference.y);
        const glm::vec2 size = reference * s;
        return {(window - size) * 0.5f, size};
    }
};

// Where canvas pixels lie in the window: a canvas covers the screen, origin at its bottom left
// (y up), each canvas pixel `scale` window pixels wide and tall (the canvas's own scale factor
// for the screen).
struct CanvasViewport {
    float scale = 1.0f;
    Screen screen;

    glm::vec2 toWindow(glm::vec2 canvas) const {
        return {screen.origin.x + canvas.x * scale,
                screen.origin.y + screen.size.y - canvas.y * scale};
    }
    glm::vec2 toCanvas(glm::vec2 window) const {
        return {(window.x - screen.origin.x) / scale,
                (screen.origin.y + screen.size.y - window.y) / scale};
    }
};

}  // namespace sl::client
