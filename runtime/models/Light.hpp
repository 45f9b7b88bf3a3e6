#pragma once

#include <glm/vec4.hpp>

#include "runtime/core/Component.hpp"

namespace sl {

// A directional light: parallel rays along its object's forward (+Z) direction, the same
// everywhere in the scene. The client lights meshes with the first active one.
class Light : public Component {
public:
    static constexpr std::string_view kTypeName = "Light";
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    static void describe(TypeTable<Light>& t) {
        t.field("color", &Light::color);
        t.field("intensity", &Light::intensity);
    }
};

}  // namespace sl
