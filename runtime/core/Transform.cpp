/*
 * Stores a local pose and derives the world matrix and rotation from it when they are stale. Local
 * setters end in changed(), which marks the object and its descendants stale and stamps them with
 * the clock's tick; refresh() later recomputes the stale ancestors from the top down. World
 * setters convert their argument into the parent's space and pass it to the local ones. Both walks
 * borrow scratch vectors from the runtime's TransformClock, so the transforms of one runtime share
 * them.
 */
#include "runtime/core/Transform.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/TransformClock.hpp"

namespace sl {

namespace {

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Falls back to the identity for a zero, NaN or infinite squared length, so stored rotations stay
// usable and their conjugate can serve as the inverse. For (2, 0, 0, 0) the squared length is 4
// and the result (1, 0, 0, 0).
glm::quat normalised(const glm::quat& q) {
    const float n = glm::dot(q, q);
    if (!(n > 0.0f) || !std::isfinite(n)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (std::fabs(n - 1.0f) < 1e-6f) return q;  // unit already: kept exactly as given
    return q * (1.0f / std::sqrt(n));
}

}  // namespace

Transform::Transform(GameObject& owner)
    : owner_(owner), changeStamp_(owner.runtime().transformClock().now()) {}

const Transform* Transform::parentTransform() const {
    const GameObject* parent = owner_.parent();
    return parent ? &parent->transform() : nullptr;
}

void Transform::setLocalPosition(const glm::vec3& position) {
    localPosition_ = position;
    changed();
}

void Transform::setLocalRotation(const glm::quat& rotation) {
    localRotation_ = normalised(rotation);
    changed();
}

void Transform::setLocalScale(const glm::vec3& scale) {
    localScale_ = scale;
    changed();
}

void Transform::setLocalPose(const glm::vec3& position, const glm::quat& rotation,
                             const glm::vec3& scale) {
    localPosition_ = position;
    localRotation_ = normalised(rotation);
    localScale_ = scale;
    changed();
}

void Transform::copyLocalPose(const Transform& other) {
    setLocalPose(other.localPosition_, other.localRotation_, other.localScale_);
}

// Builds translation x rotation x scale without multiplying matrices: scaling a rotation column
// stretches that local axis before it is turned, and the last column is the position.
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

glm::vec3 Transform::worldScale() const {
    // The diagonal of R^T * M: the world matrix seen along the object's own turned axes.
    const glm::mat3 m(worldMatrix());
    // Under a parent scaled (2, 1, 1), a child of unit scale turned 90 degrees about z reads (1,
    // 2, 1). Shear lands off the diagonal and is dropped.
    const glm::mat3 turned = glm::mat3_cast(glm::conjugate(worldRotation())) * m;
    return {turned[0][0], turned[1][1], turned[2][2]};
}

void Transform::setWorldPosition(const glm::vec3& position) {
    const Transform* parent = parentTransform();
    if (!parent) {
        setLocalPosition(position);
        return;
    }
    const glm::mat4& p = parent->worldMatrix();
    // A parent flattened on some axis has no inverse, so the position stays as it was. Otherwise,
    // under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local (2, 0,
    // 0).
    if (glm::determinant(glm::mat3(p)) == 0.0f) return;
    const glm::vec3 local(glm::inverse(p) * glm::vec4(position, 1.0f));
    if (finite(local)) setLocalPosition(local);
}

void Transform::setWorldRotation(const glm::quat& rotation) {
    const Transform* parent = parentTransform();
    // World rotation is parent x local, so the parent's inverse goes on the left.
    setLocalRotation(parent ? glm::conjugate(parent->worldRotation()) * normalised(rotation)
                            : rotation);
}

void Transform::setWorldScale(const glm::vec3& scale) {
    const Transform* parent = parentTransform();
    if (!parent) {
        setLocalScale(scale);
        return;
    }
    // The world scale is diag(A * S) with A = Rl^T * Rp^T * Mp * Rl, which does not depend on
    // the local scale S: each component is solved on its own.
    const glm::mat3 turn = glm::mat3_cast(localRotation_);
    const glm::mat3 a = glm::transpose(turn) *
                        glm::mat3_cast(glm::conjugate(parent->worldRotation())) *
                        glm::mat3(parent->worldMatrix()) * turn;
    glm::vec3 local = localScale_;
    for (int i = 0; i < 3; ++i) {
        const float k = a[i][i];
        // With k = 2, a wanted world scale of 6 gives local 3. An axis the parent flattens, or
        // whose quotient is not finite, keeps its old local scale.
        if (k != 0.0f && std::isfinite(scale[i] / k)) local[i] = scale[i] / k;
    }
    setLocalScale(local);
}

void Transform::setWorldPose(const glm::vec3& position, const glm::quat& rotation,
                             const glm::vec3& scale) {
    // Rotation first: the scale that reaches the world scale depends on it.
    setWorldRotation(rotation);
    setWorldScale(scale);
    setWorldPosition(position);
}

glm::vec3 Transform::transformPoint(const glm::vec3& point) const {
    return glm::vec3(worldMatrix() * glm::vec4(point, 1.0f));
}

// Applies rotation alone: position and scale have no effect, so the length is kept.
glm::vec3 Transform::transformDirection(const glm::vec3& direction) const {
    return worldRotation() * direction;
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& point) const {
    const glm::mat4& m = worldMatrix();
    // With no inverse to apply, the point comes back unchanged, and the caller gets no sign of it.
    if (glm::determinant(glm::mat3(m)) == 0.0f) return point;
    return glm::vec3(glm::inverse(m) * glm::vec4(point, 1.0f));
}

void Transform::rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns the object about its own axes, not the parent's.
    setLocalRotation(localRotation_ * eulerRotation(eulerDegrees));
}

void Transform::rotate(const glm::vec3& axis, float degrees) {
    const float length = glm::length(axis);
    if (!(length > 0.0f)) return;
    setLocalRotation(localRotation_ * glm::angleAxis(glm::radians(degrees), axis / length));
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - worldPosition();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::dot(direction, direction) == 0.0f) return;
    setWorldRotation(lookRotation(direction, worldUp));
}

void Transform::changed() {
    TransformClock& clock = owner_.runtime().transformClock();
    const std::uint64_t now = clock.now();
    // Stale and stamped this tick: so is the whole subtree already.
    if (dirty_ && changeStamp_ == now) return;
    std::vector<Transform*>& marks = clock.marks_;
    marks.clear();
    marks.push_back(this);
    while (!marks.empty()) {
        Transform* t = marks.back();
        marks.pop_back();
        // Being stale is not enough to skip: a transform left stale since an earlier tick still
        // needs the new stamp, as do those below it.
        if (t->dirty_ && t->changeStamp_ == now) continue;
        t->dirty_ = true;
        t->changeStamp_ = now;
        for (const auto& child : t->owner_.children()) marks.push_back(&child->transform());
    }
}

void Transform::refresh() const {
    // Walk up to the first fresh parent, then compute downwards; no recursion, so a chain of
    // any depth is safe.
    std::vector<const Transform*>& path = owner_.runtime().transformClock().path_;
    path.clear();
    // Stopping at the first fresh transform relies on none being fresh below a stale one, which
    // changed() ensures by marking whole subtrees.
    for (const Transform* t = this; t && t->dirty_; t = t->parentTransform()) path.push_back(t);
    for (auto it = path.rbegin(); it != path.rend(); ++it) (*it)->compute();
}

// REQUIRES: the parent is fresh, since its cached values are read directly. refresh() meets this
// by walking its path backwards, topmost ancestor first.
void Transform::compute() const {
    const Transform* parent = parentTransform();
    const glm::mat4 local = localMatrix();
    if (parent) {
        world_ = parent->world_ * local;
        // Normalising at each level keeps rounding errors from building up along a deep chain.
        worldRotation_ = normalised(parent->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

}  // namespace sl
