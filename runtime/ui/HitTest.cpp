/*
 * Finds which object a point hits and, the other way round, a point at which a given object is
 * hit. tapPoint() probes its candidate spots through hitTest(), so both follow the same rule of
 * what covers what. The layout must be in back-to-front order.
 */
#include "runtime/ui/HitTest.hpp"

#include <algorithm>
#include <array>

#include "runtime/core/GameObject.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/Text.hpp"

namespace sl {

namespace {

// Where in a rectangle a tap may land, as fractions of its size, in the order tried.
constexpr std::array<glm::vec2, 9> kTapSpots{{{0.5f, 0.5f},
                                              {0.25f, 0.5f},
                                              {0.75f, 0.5f},
                                              {0.5f, 0.25f},
                                              {0.5f, 0.75f},
                                              {0.2f, 0.2f},
                                              {0.8f, 0.2f},
                                              {0.2f, 0.8f},
                                              {0.8f, 0.8f}}};

bool within(const GameObject* hit, const GameObject& target) {
    // A hit on a descendant counts as a hit on the target, such as a label inside a button. A null
    // hit skips the loop and gives false.
    for (const GameObject* o = hit; o != nullptr; o = o->parent())
        if (o == &target) return true;
    return false;
}

}  // namespace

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

std::optional<glm::vec2> tapPoint(const std::vector<CanvasRect>& layout, const GameObject& target,
                                  const GameObject** cover) {
    if (cover) *cover = nullptr;
    // The shown test matters for layouts made with LayoutScope::All, which also list inactive
    // objects.
    const auto at = std::find_if(layout.begin(), layout.end(), [&target](const CanvasRect& r) {
        return r.object == &target && r.shown;
    });
    if (at == layout.end()) return std::nullopt;
    for (const glm::vec2 f : kTapSpots) {
        // With min (100, 40) and size (200, 80) the first spot is (200, 80), the next (150, 80).
        const glm::vec2 point = at->min + at->size() * f;
        const GameObject* hit = hitTest(layout, point);
        if (within(hit, target)) return point;
        // Keeps the first object found; spots that hit nothing leave it null for a later one to
        // fill.
        if (cover && !*cover) *cover = hit;
    }
    return std::nullopt;
}

}  // namespace sl
