#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "runtime/core/Component.hpp"

namespace sl {

enum class CanvasScaleMode { ScaleWithScreenSize, ConstantPixelSize };
template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::array<std::string_view, 2> names{"scaleWithScreenSize",
                                                           "constantPixelSize"};
};

// A screen-overlay canvas. Its objects are laid out in canvas pixels with the origin at the
// bottom left (y up); the canvas's object stays at the world origin, so a canvas object's world
// position is its pivot in canvas pixels (see CanvasLayout.hpp).
//
// Scene files are written for the reference `size`. On a screen of another size the canvas is
// scaled as a whole: with "scaleWithScreenSize" one canvas pixel covers scaleFactor() screen
// pixels, chosen so that the canvas keeps its width (matchWidthOrHeight 0), its height (1) or a
// blend of both; with "constantPixelSize" a canvas pixel is a screen pixel. Either way the
// canvas then spans sizeOn(screen) canvas pixels, which may differ from `size` in one or both
// directions; anchors say how each rectangle follows. A point of the screen, in screen pixels
// from its bottom-left corner, lies at that point / scaleFactor(screen) in canvas pixels: the
// form in which the client queues pointer positions (InputQueue.hpp).
class Canvas : public Component {
public:
    static constexpr std::string_view kTypeName = "Canvas";

    glm::vec2 size{1280.0f, 720.0f};  // reference size in canvas pixels
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float matchWidthOrHeight = 1.0f;  // 0 keeps the width, 1 the height
    int sortOrder = 0;                // higher canvases draw on top
    // Inside another canvas: sort by this canvas's own sortOrder among all canvases, rather
    // than draw as part of the outer one. It is still laid out and scaled in the outer
    // canvas (its own size and scale settings are not used). Ignored on an outermost canvas.
    bool overrideSorting = false;

    // Screen pixels per canvas pixel on a screen of `screen` pixels. 1 when the screen size is
    // unknown (a component is 0 or less, or not finite): headless runs and tests lay out at the
    // reference size.
    [[nodiscard]] float scaleFactor(glm::vec2 screen) const;
    // The canvas's extent in canvas pixels on that screen; `size` when the screen is unknown.
    [[nodiscard]] glm::vec2 sizeOn(glm::vec2 screen) const;

    static void describe(TypeTable<Canvas>& t) {
        t.field("size", &Canvas::size);
        t.field("scaleMode", &Canvas::scaleMode);
        t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        t.field("sortOrder", &Canvas::sortOrder);
        t.field("overrideSorting", &Canvas::overrideSorting);
        t.validate([](const Canvas& c) { return c.settingsProblem(); });
    }
    // "" when the settings can lay out a canvas; otherwise what is wrong.
    [[nodiscard]] std::string settingsProblem() const;
};

// The outermost canvas `object` lies in (itself included), the one that lays it out and
// scales it; nullptr outside every canvas.
const Canvas* layoutCanvasOf(const GameObject& object);

}  // namespace sl
