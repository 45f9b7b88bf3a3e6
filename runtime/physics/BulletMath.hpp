#pragma once

// Conversions between glm and Bullet, and the world pose of an object, for the physics
// sources only (headers elsewhere do not include Bullet).

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sl {

class GameObject;
struct PhysicsLink;

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// The object's position and rotation in the world as a Bullet transform.
btTransform worldPose(const GameObject& object);
// Places the object at a world pose, whatever its parent.
void setWorldPose(GameObject& object, const btTransform& pose);

inline PhysicsLink* linkOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsLink*>(object->getUserPointer()) : nullptr;
}

}  // namespace sl
