/*
 * Keeps the runtime's shared list of markers in step with their switching on and off; live returns
 * that list itself, so switching a marker while looping over it disturbs the loop.
 */
#include "kit/minimap/MinimapMarker.hpp"

#include <algorithm>

#include "runtime/core/Runtime.hpp"

namespace kit {

const std::vector<MinimapMarker*>& MinimapMarker::live(sl::Runtime& runtime) {
    return runtime.shared<MinimapMarkers>().live;
}

void MinimapMarker::onEnable() {
    runtime().shared<MinimapMarkers>().live.push_back(this);
}

void MinimapMarker::onDisable() {
    std::vector<MinimapMarker*>& live = runtime().shared<MinimapMarkers>().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

}  // namespace kit
