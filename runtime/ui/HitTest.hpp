#pragma once

#include <glm/vec2.hpp>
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

}  // namespace sl
