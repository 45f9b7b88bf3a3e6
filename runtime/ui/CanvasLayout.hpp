#pragma once

#include <glm/vec2.hpp>
#include <vector>

namespace sl {

class Canvas;
class GameObject;
class RectTransform;
class Runtime;

// One laid-out rectangle of a canvas object, in canvas pixels with the origin at the bottom left.
struct CanvasRect {
    GameObject* object = nullptr;         // the object carrying `rect`
    const RectTransform* rect = nullptr;  // its rectangle's settings
    const Canvas* canvas = nullptr;       // the outermost canvas it is laid out in
    glm::vec2 min{0.0f};                  // left, bottom
    glm::vec2 max{0.0f};                  // right, top
    bool shown = false;                   // active in the hierarchy (drawn, hit by pointers)

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Edges included: a point on the border is inside.
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

enum class LayoutScope {
    Shown,  // objects active in the hierarchy only: what is drawn and what pointers hit
    All,    // every canvas object, shown or not (layout checks of whole scenes)
};

// Lays out every canvas of the loaded scenes on the runtime's screen (Input::screenSize(); the
// reference size of each canvas when it is unknown) and writes one entry per object that has a
// RectTransform into `out`, replacing its contents and reusing its storage.
//
// Order: back to front, the order the client draws in and the reverse of the order pointers
// try: canvases by sortOrder (equal ones in scene order, survivors first), and within a canvas
// parents before their children and earlier siblings before later ones. A canvas inside
// another with overrideSorting set is taken out of the outer one and sorted by its own
// sortOrder among the canvases (after the outermost canvases of the same order); its
// rectangles are laid out where it stands in the outer canvas, whose entry `canvas` names.
//
// Each rectangle: in the reference layout the pivot lies at the object's world position (x, y)
// and the size is RectTransform::size; when a parent's rectangle differs from its reference
// layout, the edges follow their anchors (RectTransform.hpp). An object without a
// RectTransform adds no entry; its children are laid out in the rectangle of its nearest
// ancestor that has one, or in the canvas. A canvas inside another canvas is laid out as part
// of the outer one (see overrideSorting for its order). Rotation and scale of canvas objects move
// their children's positions (as for every object) but never turn or scale a rectangle.
void layoutCanvases(const Runtime& runtime, std::vector<CanvasRect>& out,
                    LayoutScope scope = LayoutScope::Shown);

}  // namespace sl
