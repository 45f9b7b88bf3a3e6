#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace kit {

// One marker as the minimap shows it.
struct MinimapDot {
    glm::vec2 position{0.0f};  // minimap pixels from the centre of its rectangle, y up
    glm::vec4 color{1.0f};
};

// A minimap on the canvas: a round view of the world around the player, `worldRadius` units
// from its centre to its edge, turned with the player's view (the way the player looks is up)
// unless `rotateWithView` is off (then world +Z is up). Its size is its object's RectTransform
// (the radius is half the smaller side). Each frame it lists the markers (MinimapMarker) within
// the radius in dots(), in the markers' order; the client draws the dots, and the player at
// the centre. Refilling the list allocates nothing once it has held as many markers.
class Minimap : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Minimap";

    float worldRadius = 30.0f;       // world units shown from the centre to the edge
    bool rotateWithView = true;      // the player's view is up; else world +Z is up
    sl::Ref<sl::GameObject> player;  // whose surroundings; none: the object tagged "Player"
    int shown = 0;                   // markers shown this frame

    const std::vector<MinimapDot>& dots() const { return dots_; }
    // Pixels per world unit.
    float scale() const;

    static void describe(sl::TypeTable<Minimap>& t);

protected:
    void onFrame() override;

private:
    float pixelRadius() const;

    std::vector<MinimapDot> dots_;
};

}  // namespace kit
