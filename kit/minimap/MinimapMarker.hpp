#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "runtime/core/Component.hpp"

namespace kit {

class MinimapMarker;

// The markers of one runtime that minimaps show: those enabled on active objects, in the
// order they were switched on.
struct MinimapMarkers {
    std::vector<MinimapMarker*> live;  // a marker leaves it when it is switched off or destroyed
};

// A dot on the minimap at its object's position (an enemy's, a pickup's). It shows while it is
// enabled and its object active; removing it (destroying the component) takes the dot away.
class MinimapMarker : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "MinimapMarker";

    glm::vec4 color{0.9f, 0.15f, 0.1f, 1.0f};  // the dot's colour

    static const std::vector<MinimapMarker*>& live(sl::Runtime& runtime);

    static void describe(sl::TypeTable<MinimapMarker>& t) {
        t.field("color", &MinimapMarker::color);
    }

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace kit
