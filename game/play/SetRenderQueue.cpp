/*
 * Assigns render queues by material name in the runtime's shared materials, once.
 */
#include "game/play/SetRenderQueue.hpp"

#include <algorithm>

#include "runtime/core/Runtime.hpp"
#include "runtime/models/MeshRenderer.hpp"
#include "runtime/models/SharedMaterials.hpp"

namespace game {

void SetRenderQueue::onFirstFrame() {
    const sl::MeshRenderer* renderer = getComponent<sl::MeshRenderer>();
    if (!renderer || renderer->sharedMaterials.empty() || queues.empty()) return;
    sl::SharedMaterials& materials = runtime().shared<sl::SharedMaterials>();
    const auto& names = renderer->sharedMaterials;
    materials.setRenderQueue(names.front(), queue);
    // The loop starts at 0 and overrides the write above: with queue 1 and queues {5, 6} on one
    // material, it gets 1, then 5, and 6 is unused.
    const std::size_t n = std::min(queues.size(), names.size());
    for (std::size_t i = 0; i < n; ++i) materials.setRenderQueue(names[i], queues[i]);
}

}  // namespace game
