#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "runtime/core/Object.hpp"

namespace sl {
class GameObject;
}

namespace game::bot {

class BotBody;

// Something of the level that a player sees and walks up to: the jeep, the key crate, the
// special car, the objective's beacon, the bomb site. The plans know it by its object's path in
// the scene, as a player knows it by its look, and read of it only what the screen shows:
// whether it is there, and where it stands.
class Landmark {
public:
    // `path` names the object from its scene root and outlives the landmark (a literal).
    explicit Landmark(std::string_view path) : path_(path) {}

    // It is there and shown. The first call looks it up; a level without it never shows it.
    [[nodiscard]] bool shown(const BotBody& body);
    // Where it stands, as last shown.
    const glm::vec3& position() const { return position_; }
    // A walkable point `standOff` units short of it on the bot's side (its own place for 0).
    glm::vec3 approach(const BotBody& body, float standOff) const;

private:
    std::string_view path_;
    sl::Ref<sl::GameObject> object_;
    bool lookedUp_ = false;
    glm::vec3 position_{0.0f};
};

}  // namespace game::bot
