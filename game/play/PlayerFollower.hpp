#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/models/Animation.hpp"
#include "runtime/physics/CharacterController.hpp"

namespace game {

// A companion that walks to the player and stops near them. Every physics step, with d the
// distance to targetPlayer: within followRange, above 3 and not yet near, it turns towards the
// player (horizontally), walks forward at 10 × maxForwardSpeed with gravity and plays Walk
// once; otherwise within 5 it becomes near for good and plays Idle once. Each step logs the
// distance. The follower turns its own rotation: place it as a root object.
class PlayerFollower : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "PlayerFollower";
    static constexpr float kStopDistance = 3.0f;
    static constexpr float kNearDistance = 5.0f;
    static constexpr float kTurnRate = 10.0f;
    static constexpr float kForwardLength = 10.0f;

    sl::Ref<sl::GameObject> targetPlayer;
    int followRange = 20;
    float maxForwardSpeed = 6.0f;
    float gravity = 20.0f;
    std::string Idle;
    std::string Walk;
    bool isNear = false;
    glm::vec3 moveDirection{0.0f};
    sl::Ref<sl::CharacterController> controller;  // the object's own, found on the first frame

    static void describe(sl::TypeTable<PlayerFollower>& t);

protected:
    void onFirstFrame() override;
    void onPhysicsStep() override;

private:
    void play(const std::string& clip, sl::WrapMode mode);
};

}  // namespace game
