#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "runtime/ui/CanvasLayout.hpp"

namespace sl {

class GameObject;

// A raycast target: a shown object with an active, enabled Image or Text whose raycastTarget
// is set. Objects with a rectangle and nothing drawn are not hit.
[[nodiscard]] bool isRaycastTarget(const GameObject& object);

// The top-most raycast target whose rectangle holds `point` (edges included), from a layout in
// back-to-front order (layoutCanvases); nullptr when none.
[[nodiscard]] GameObject* hitTest(const std::vector<CanvasRect>& layout, glm::vec2 point);

// Where a finger taps `target` so that it gets the tap: the centre of its shown rectangle, or
// else the first of a few spots in it whose top-most hit is the target or lies inside it.
// None when it has no shown rectangle in `layout` or is covered whole; then `cover`, when
// given, is set to the first object found covering it (null when none).
[[nodiscard]] std::optional<glm::vec2> tapPoint(const std::vector<CanvasRect>& layout,
                                                const GameObject& target,
                                                const GameObject** cover = nullptr);

}  // namespace sl
