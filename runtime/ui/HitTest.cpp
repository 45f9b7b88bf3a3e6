#include "runtime/ui/HitTest.hpp"

#include "runtime/core/GameObject.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/Text.hpp"

namespace sl {

bool isRaycastTarget(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget)
            return true;
        if (const auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget)
            return true;
    }
    return false;
}

GameObject* hitTest(const std::vector<CanvasRect>& layout, glm::vec2 point) {
    for (auto it = layout.rbegin(); it != layout.rend(); ++it)
        if (it->shown && it->contains(point) && isRaycastTarget(*it->object)) return it->object;
    return nullptr;
}

}  // namespace sl
