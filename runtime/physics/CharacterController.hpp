#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/physics/PhysicsLink.hpp"

class btCapsuleShape;
class btCollisionObject;

namespace sl {

class PhysicsWorld;

// Which sides a move touched something on.
enum CollisionFlags : unsigned {
    kCollidedNone = 0,
    kCollidedSides = 1u,
    kCollidedAbove = 2u,
    kCollidedBelow = 4u,
};

// An upright capsule walker moved only by move(): it collides with static colliders and
// bodies, slides along walls, climbs steps up to `stepOffset`, walks slopes up to
// `slopeLimit` and slides down steeper ones. It applies no gravity: the caller adds it to the
// motion. Triggers see it like a body; rays hit it.
class CharacterController : public Component {
public:
    static constexpr std::string_view kTypeName = "CharacterController";

    float radius = 0.5f;
    float height = 2.0f;       // end to end, both caps included
    glm::vec3 center{0.0f};    // capsule centre, offset from the object's position
    float stepOffset = 0.3f;   // highest step climbed without a jump
    float slopeLimit = 45.0f;  // steepest walkable slope, degrees
    float skinWidth = 0.02f;   // gap kept to every surface
    int layer = 0;             // 0..31
    int collisionMask = -1;    // layers it collides with

    CharacterController();
    ~CharacterController() override;

    // Moves the object by `motion` (world units) with collision; returns what it touched.
    // Outside a physics world (inactive or disabled), or for a motion that is not finite, it
    // does nothing and returns none.
    unsigned move(const glm::vec3& motion);
    // Whether the last move ended standing on a walkable surface.
    bool isGrounded() const { return grounded_; }
    // The flags of the last move.
    unsigned collisionFlags() const { return flags_; }
    // Size or layer fields changed in the world (a crouch) take effect through this.
    void applySettings();

    static void describe(TypeTable<CharacterController>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    PhysicsLink link_;
    std::unique_ptr<btCapsuleShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    WorldPoseCache pose_;
    bool grounded_ = false;
    float groundHeight_ = 0.0f;  // where the last move stood: the height of the contact
    unsigned flags_ = kCollidedNone;
    std::vector<const btCollisionObject*> candidates_;  // what a move may meet (kept storage)
};

}  // namespace sl
