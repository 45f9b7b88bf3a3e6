/*
 * Passes a component's motion calls on to its Bullet body and ties its presence in the physics
 * world to being enabled. Enabling attaches it to the runtime's PhysicsWorld; disabling detaches
 * it if world_ is set. Without a body_, reads give zero or false and writes are dropped.
 */
#include "runtime/physics/Rigidbody.hpp"

#include "runtime/physics/BulletMath.hpp"
#include "runtime/physics/PhysicsWorld.hpp"

namespace sl {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Only a runtime torn down without hooks gets here still in the world.
    if (world_ && body_->isInWorld()) world_->removeObject(*body_);
    // The list holds plain pointers, so an entry left behind would dangle.
    if (world_) std::erase(world_->bodies_, this);
}

void Rigidbody::describe(TypeTable<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.operation("ApplySettings", &Rigidbody::applySettings);
}

void Rigidbody::onEnable() {
    PhysicsWorld::of(runtime()).attach(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->detach(*this);
}

glm::vec3 Rigidbody::velocity() const {
    return body_ ? toGlm(body_->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!body_) return;
    body_->setLinearVelocity(toBt(v));
    // Bullet does not move a sleeping body, so the new velocity would have no effect without
    // waking it.
    body_->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? toGlm(body_->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::addImpulse(const glm::vec3& impulse) {
    if (!body_) return;
    body_->applyCentralImpulse(toBt(impulse));
    body_->activate(true);
}

void Rigidbody::addForce(const glm::vec3& force) {
    if (!body_) return;
    // Forces add up until the step: 3 then 4 along one axis push as 7.
    body_->applyCentralForce(toBt(force));
    body_->activate(true);
}

bool Rigidbody::isAwake() const {
    return body_ && body_->isActive();
}

}  // namespace sl
