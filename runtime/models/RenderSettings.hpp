#pragma once

#include <glm/vec4.hpp>

#include "runtime/core/Component.hpp"

namespace sl {

// How a scene's 3D world looks around its meshes: the ambient light and a linear distance fog
// (none at fogStart, only fog from fogEnd on, in units from the camera). The client uses the
// first active one; without one there is no fog and the default ambient.
class RenderSettings : public Component {
public:
    static constexpr std::string_view kTypeName = "RenderSettings";
    glm::vec4 ambientLight{0.38f, 0.4f, 0.45f, 1.0f};
    bool fog = false;
    glm::vec4 fogColor{0.62f, 0.68f, 0.74f, 1.0f};
    float fogStart = 20.0f;
    float fogEnd = 150.0f;

    static void describe(TypeTable<RenderSettings>& t) {
        t.field("ambientLight", &RenderSettings::ambientLight);
        t.field("fog", &RenderSettings::fog);
        t.field("fogColor", &RenderSettings::fogColor);
        t.field("fogStart", &RenderSettings::fogStart);
        t.field("fogEnd", &RenderSettings::fogEnd);
    }
};

}  // namespace sl
