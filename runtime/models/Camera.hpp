#pragma once

#include <glm/vec4.hpp>

#include "runtime/core/Component.hpp"

namespace sl {

// A perspective camera looking along its object's forward (+Z) direction, +Y up (the axes:
// Rotation.hpp). The client draws from every active one, lowest depth first; the first fills
// the view with its background (the sky) and later ones draw over it.
class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";
    float fieldOfView = 60.0f;  // vertical, degrees
    float farClipPlane = 1000.0f;
    float nearClipPlane = 0.3f;
    int depth = 0;
    glm::vec4 backgroundColor{0.47f, 0.63f, 0.82f, 1.0f};  // the sky

    static void describe(TypeTable<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView);
        t.field("farClipPlane", &Camera::farClipPlane);
        t.field("nearClipPlane", &Camera::nearClipPlane);
        t.field("depth", &Camera::depth);
        t.field("backgroundColor", &Camera::backgroundColor);
    }
};

}  // namespace sl
