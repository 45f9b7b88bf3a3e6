#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "runtime/core/Component.hpp"

namespace sl {

// A rectangle of a canvas, axis-aligned, in canvas pixels. Its object's position is the pivot
// point (relative to the parent, as for every object); `pivot` says where that point lies
// inside the rectangle (0..1 on each axis, 0 at the left and bottom edges).
//
// `size` is the size in the reference layout: the canvas at its reference size. Where a parent
// rectangle (the canvas included) is larger or smaller than in the reference layout, each edge
// keeps its distance to its anchor, a point of the parent's rectangle given as fractions of it:
// the left and bottom edges follow `anchorMin`, the right and top edges `anchorMax`. Equal
// anchors keep the size and move with that point; anchors (0,0)-(1,1) stretch with the parent.
// The default anchors, the bottom-left corner, keep positions as stored: canvas pixels from the
// bottom left on every screen. The rectangles themselves come from layoutCanvases().
class RectTransform : public Component {
public:
    static constexpr std::string_view kTypeName = "RectTransform";
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchorMin{0.0f, 0.0f};
    glm::vec2 anchorMax{0.0f, 0.0f};

    static void describe(TypeTable<RectTransform>& t) {
        t.field("size", &RectTransform::size);
        t.field("pivot", &RectTransform::pivot);
        t.field("anchorMin", &RectTransform::anchorMin);
        t.field("anchorMax", &RectTransform::anchorMax);
        t.validate([](const RectTransform& r) { return r.settingsProblem(); });
    }
    // "" when the anchors are sound (each in 0..1, min not above max); otherwise the problem.
    [[nodiscard]] std::string settingsProblem() const;
};

}  // namespace sl
