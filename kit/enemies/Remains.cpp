/*
 * Turns a character into a harmless corpse by walking its hierarchy depth first, then tipping its
 * root over.
 */
#include "kit/enemies/Remains.hpp"

#include <glm/gtc/quaternion.hpp>

#include "runtime/core/GameObject.hpp"
#include "runtime/physics/CharacterController.hpp"
#include "runtime/physics/Collider.hpp"

namespace kit {

namespace {

void switchOffColliders(sl::GameObject& object) {
    // The casts match derived classes too, so a collider of whatever shape is caught.
    for (const auto& c : object.components())
        if (dynamic_cast<sl::Collider*>(c.get()) || dynamic_cast<sl::CharacterController*>(c.get()))
            c->setEnabled(false);
    for (const auto& child : object.children()) switchOffColliders(*child);
}

}  // namespace

void layBodyDown(sl::GameObject& body) {
    switchOffColliders(body);
    // The turn adds to the present rotation, so a second call would tip the body further.
    body.transform().rotate(sl::kRight, -90.0f);
}

}  // namespace kit
