/*
 * Projects the live markers onto a flat disc around the player, afresh each frame. Height is
 * ignored: the x and z offset is measured along the view's right and forward axes, then scaled to
 * pixels.
 */
#include "kit/minimap/Minimap.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "kit/minimap/MinimapMarker.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/RectTransform.hpp"

namespace kit {

float Minimap::pixelRadius() const {
    const sl::RectTransform* rect = getComponent<sl::RectTransform>();
    return rect ? 0.5f * std::min(rect->size.x, rect->size.y) : 0.0f;
}

float Minimap::scale() const {
    // A rectangle of 200 by 160 has a radius of 80 pixels, so a worldRadius of 40 gives 2 pixels
    // per unit. A result of 0 makes onFrame leave the list empty.
    return worldRadius > 0.0f ? pixelRadius() / worldRadius : 0.0f;
}

void Minimap::onFrame() {
    dots_.clear();
    shown = 0;
    if (!player) player = runtime().findWithTag("Player");
    const sl::GameObject* centre = player.get();
    const float pixels = scale();
    if (!centre || pixels <= 0.0f) return;

    const glm::mat4 view = centre->transform().worldMatrix();
    const glm::vec3 at(view[3]);
    // The view's heading on the ground; world axes when it looks straight up or down.
    glm::vec2 forward(0.0f, 1.0f);
    if (rotateWithView) {
        const glm::vec2 f(view[2].x, view[2].z);
        if (const float length = glm::length(f); length > 1e-6f) forward = f / length;
    }
    // Facing +X, forward is (1, 0) and right (0, -1): a marker 10 units along +X gets (0, 10),
    // straight up on the map.
    const glm::vec2 right(forward.y, -forward.x);
    const float radius2 = worldRadius * worldRadius;

    for (const MinimapMarker* marker : MinimapMarker::live(runtime())) {
        const glm::vec3 p = marker->gameObject().transform().worldPosition();
        const glm::vec2 offset(p.x - at.x, p.z - at.z);
        // Squares are compared, which spares a root; a marker exactly on the edge still shows.
        if (glm::dot(offset, offset) > radius2) continue;
        dots_.push_back({glm::vec2(glm::dot(offset, right), glm::dot(offset, forward)) * pixels,
                         marker->color});
    }
    shown = static_cast<int>(dots_.size());
}

void Minimap::describe(sl::TypeTable<Minimap>& t) {
    t.field("worldRadius", &Minimap::worldRadius);
    t.field("rotateWithView", &Minimap::rotateWithView);
    t.field("player", &Minimap::player);
    t.field("shown", &Minimap::shown);
}

}  // namespace kit
