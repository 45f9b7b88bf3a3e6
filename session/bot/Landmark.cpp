/*
 * Looks a scene object up by its path once, then tells from it whether the landmark shows and
 * where a bot can walk to reach it.
 */
#include "session/bot/Landmark.hpp"

#include <glm/geometric.hpp>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "session/bot/BotBody.hpp"

namespace game::bot {

bool Landmark::shown(const BotBody& body) {
    if (!lookedUp_) {
        // Set before the lookup, so one that finds nothing is not repeated every frame.
        lookedUp_ = true;
        object_ = body.runtime().objectAtPath(path_);
    }
    const sl::GameObject* object = object_.get();
    if (!object || !object->activeInHierarchy()) return false;
    position_ = object->transform().worldPosition();
    return true;
}

glm::vec3 Landmark::approach(const BotBody& body, float standOff) const {
    if (standOff <= 0.0f) return body.walkable(position_);
    const glm::vec3 me = body.position();
    glm::vec3 away(me.x - position_.x, 0.0f, me.z - position_.z);
    const float length = glm::length(away);
    // Standing on the landmark gives no direction to normalise, so -z serves.
    away = length > 1e-3f ? away / length : glm::vec3(0.0f, 0.0f, -1.0f);
    return body.walkable(position_ + away * standOff);
}

}  // namespace game::bot
