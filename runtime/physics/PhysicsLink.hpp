#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sl {

class Component;
class GameObject;

// What a Bullet collision object stands for; its user pointer points to one of these.
struct PhysicsLink {
    enum class Kind : std::uint8_t { Static, Trigger, Body, Character };
    Kind kind = Kind::Static;
    Component* component = nullptr;  // the collider, rigid body or controller
    GameObject* object = nullptr;    // its object
    std::uint64_t order = 0;         // the order it entered the world, for stable event order
};

// An object's local pose as the physics world last wrote or read it: a change means someone
// else moved the object (a teleport).
struct PoseCache {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    const GameObject* parent = nullptr;

    bool matches(const GameObject& object) const;
    void take(const GameObject& object);
};

// An object's world pose as the physics world last read it, for what follows its object
// (static colliders, triggers, controllers) also when a parent moves. The transform's change
// stamp tells whether there is anything to read: an object that did not move costs a compare.
struct WorldPoseCache {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t seen = 0;  // the clock tick of the last read
    bool valid = false;

    // Reads the object's world pose; true when it differs from the one read before.
    bool refresh(const GameObject& object);
};

}  // namespace sl
