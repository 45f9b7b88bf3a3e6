#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "runtime/core/Rotation.hpp"

namespace sl {

class GameObject;

// An object's place: position, rotation and scale relative to its parent (to the world for a
// root), and the world pose they give. Axes and Euler angles: Rotation.hpp. On the canvas,
// positions are pixels with the origin at the bottom left.
//
// The world pose is cached: reading it costs a flag test unless this object or a parent has
// changed since the last read, and then only the changed part of the parent chain is
// recomputed. Every change of the world pose stamps the object and its descendants from the
// runtime's TransformClock, so consumers learn what moved (TransformCursor).
//
// Each GameObject owns exactly one Transform, for its whole life.
class Transform {
public:
    explicit Transform(GameObject& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // [Local] Relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& position);
    // Stored normalised; a zero quaternion is no rotation.
    void setLocalRotation(const glm::quat& rotation);
    void setLocalScale(const glm::vec3& scale);
    void setLocalPose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
    // Takes `other`'s local position, rotation and scale.
    void copyLocalPose(const Transform& other);
    glm::mat4 localMatrix() const;

    // [World]
    const glm::mat4& worldMatrix() const {
        if (dirty_) refresh();
        return world_;
    }
    glm::vec3 worldPosition() const { return glm::vec3(worldMatrix()[3]); }
    // The parents' rotations and the own one, composed (scales left out).
    const glm::quat& worldRotation() const {
        if (dirty_) refresh();
        return worldRotation_;
    }
    // The world matrix's scale along the object's own axes. When a parent is scaled unevenly
    // and the object turned against it, the world matrix also holds a shear that no scale can
    // express; this is then the nearest scale.
    glm::vec3 worldScale() const;
    // Each set changes the local pose so that the world value is reached. Under a parent
    // whose scale is zero on some axis a world position cannot be reached, and the local
    // position stays; likewise a scale component the parents squash to zero.
    void setWorldPosition(const glm::vec3& position);
    void setWorldRotation(const glm::quat& rotation);
    void setWorldScale(const glm::vec3& scale);
    void setWorldPose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

    // [Directions] The own axes in the world, unit length.
    glm::vec3 forward() const { return worldRotation() * kForward; }
    glm::vec3 up() const { return worldRotation() * kUp; }
    glm::vec3 right() const { return worldRotation() * kRight; }
    // A point or a direction given in the object's own space, in the world. A direction is
    // only turned, not scaled.
    glm::vec3 transformPoint(const glm::vec3& point) const;
    glm::vec3 transformDirection(const glm::vec3& direction) const;
    // A world point in the object's own space (the point itself under a zero scale).
    glm::vec3 inverseTransformPoint(const glm::vec3& point) const;

    // [Turning] About the own axes: by Euler angles in degrees (Rotation.hpp), or by `degrees`
    // about `axis` given in the object's own space.
    void rotate(const glm::vec3& eulerDegrees);
    void rotate(const glm::vec3& axis, float degrees);
    // Turns so that forward points at the world point `target`, with up as near `worldUp` as
    // possible. Nothing changes when `target` is the object's own position.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = kUp);

    // [Change tracking] The clock tick of the last change of the world pose; creation counts.
    std::uint64_t changeStamp() const { return changeStamp_; }

private:
    friend class SceneTree;  // re-parenting without keeping the world pose

    const Transform* parentTransform() const;
    // This and every descendant: world pose stale, stamped now.
    void changed();
    void refresh() const;
    void compute() const;

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t changeStamp_;
    // Stale world pose. Invariant: a stale transform's descendants are all stale, because a
    // refresh always refreshes the stale parents first.
    mutable bool dirty_ = true;
};

}  // namespace sl
