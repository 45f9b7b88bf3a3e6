#pragma once

#include <glm/vec3.hpp>
#include <memory>

#include "runtime/core/Component.hpp"
#include "runtime/physics/PhysicsLink.hpp"

class btCompoundShape;
class btRigidBody;
class btSphereShape;

namespace sl {

class PhysicsWorld;

// A simulated body: moves its object under gravity, forces and collisions. Its shape is the
// non-trigger colliders on the same object (a body without one falls but touches nothing).
// May be added while the level runs; its fields copy with templates like any component's.
// Moving the object itself from outside teleports the body at the next physics step, keeping
// its velocity; a parent's move does not carry the body along.
class Rigidbody : public Component {
public:
    static constexpr std::string_view kTypeName = "Rigidbody";

    float mass = 1.0f;          // > 0; a body of mass <= 0 is treated as 1
    float drag = 0.0f;          // linear: the speed loses drag x dt of itself each second
    float angularDrag = 0.05f;  // the same for the spin
    bool useGravity = true;
    bool isKinematic = false;  // moved only by its object; pushes, is never pushed

    Rigidbody();
    ~Rigidbody() override;

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    // A change of velocity of impulse / mass, at once.
    void addImpulse(const glm::vec3& impulse);
    // A force applied over the next physics step.
    void addForce(const glm::vec3& force);
    // Whether the body is awake (a resting body falls asleep and costs nothing).
    bool isAwake() const;

    // Fields changed after the body entered the world take effect through this.
    void applySettings();

    static void describe(TypeTable<Rigidbody>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;

    // Applies the fields to the Bullet body (which is out of the world).
    void configure(const glm::vec3& worldGravity);

    PhysicsWorld* world_ = nullptr;  // set while in the world
    PhysicsLink link_;
    std::unique_ptr<btCompoundShape> shape_;
    std::unique_ptr<btSphereShape> placeholder_;  // the shape of a body without colliders
    std::unique_ptr<btRigidBody> body_;
    PoseCache pose_;
};

}  // namespace sl
