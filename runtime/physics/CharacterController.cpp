/*
 * Moves an upright capsule through Bullet's world by its own sweeps instead of by simulation. One
 * move gathers the objects near its path, pushes the capsule out of what it already overlaps,
 * hands a sweep and a ray to walkCapsule, then writes the end position to the transform and to the
 * physics world. Sweep, ray and overlap each try a closed-form answer first and turn to Bullet for
 * shapes reported as unsupported. All three read the same candidate list, so it has to be filled
 * again when the capsule is pushed well away from where it was gathered.
 */
#include "runtime/physics/CharacterController.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.hpp"
#include "runtime/physics/BulletMath.hpp"
#include "runtime/physics/CapsuleWalk.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "runtime/physics/ShapeRay.hpp"

namespace sl {

namespace {

// Serves two purposes: the shortest sweep worth casting, and how far below zero the dot of normal
// and direction must be before a surface counts as faced.
constexpr float kTiny = 1e-5f;
// Bounds the push-out loop in move(). Each round resolves only the deepest overlap, so a corner
// can need a round for each of its surfaces.
constexpr int kSlideIterations = 4;

bool mayBlock(const btBroadphaseProxy* proxy, const btCollisionObject* self, int group, int mask) {
    // Both sides have to agree. A controller on layer 2 has group 4, so an object with mask 3
    // (layers 0 and 1) lets it through even if the controller's own mask includes that object.
    if ((proxy->m_collisionFilterGroup & mask) == 0 || (group & proxy->m_collisionFilterMask) == 0)
        return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self) return false;
    const PhysicsLink* link = linkOf(object);
    // An object without a link still blocks; only a known trigger is passed through.
    return !link || link->kind != PhysicsLink::Kind::Trigger;
}

// Everything that may block the controller within a box: what one move asks about.
struct Gather : btBroadphaseAabbCallback {
    const btCollisionObject* self;
    int group;
    int mask;
    // Refers to the caller's vector, which must outlive this callback.
    std::vector<const btCollisionObject*>& found;

    Gather(const btCollisionObject* s, int g, int m, std::vector<const btCollisionObject*>& f)
        : self(s), group(g), mask(m), found(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (mayBlock(proxy, self, group, mask))
            found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Bullet's sweep of one object, for shapes without a closed form: the nearest surface the
// capsule meets moving along `direction`, ignoring surfaces it is moving away from or along.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    btVector3 direction;
    btVector3 normal{0.0f, 1.0f, 0.0f};
    btVector3 point{0.0f, 0.0f, 0.0f};
    bool hit = false;

    explicit SweepCallback(const btVector3& d) : direction(d) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        // Bullet may hand over the normal in the object's local frame; it is rotated to world
        // space before being compared with the direction.
        const btVector3 n =
            inWorld ? r.m_hitNormalLocal
                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the unchanged fraction keeps the search open for surfaces farther on. Without
        // this a capsule moving along (1,0,0) on a floor with normal (0,1,0), a dot of 0, would be
        // stopped by the floor it stands on.
        if (n.dot(direction) >= -kTiny) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;  // world space for sweeps
            hit = true;
        }
        return m_closestHitFraction;
    }
};

// Bullet's ray against one object, for shapes without a closed form.
struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    GroundRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
};

// Bullet's contact test of one object, for shapes without a closed form: the deepest overlap.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    btVector3 push{0.0f, 0.0f, 0.0f};
    btScalar depth = 0.0f;

    explicit OverlapCallback(const btCollisionObject* s) : self(s) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar d = cp.getDistance();
        // Keeps the deepest point only: with depth at 0.02, a distance of -0.05 replaces it and
        // -0.01 does not. Since depth starts at 0, mere touching is no overlap.
        if (d >= -depth) return 0.0f;
        depth = -d;
        // The normal is on B, pointing from B towards A.
        push = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0.0f;
    }
};

}  // namespace

CharacterController::CharacterController() = default;

CharacterController::~CharacterController() {
    // Only a runtime torn down without hooks gets here still in the world.
    if (world_) world_->detach(*this);
}

void CharacterController::describe(TypeTable<CharacterController>& t) {
    t.field("radius", &CharacterController::radius);
    t.field("height", &CharacterController::height);
    t.field("center", &CharacterController::center);
    t.field("stepOffset", &CharacterController::stepOffset);
    t.field("slopeLimit", &CharacterController::slopeLimit);
    t.field("skinWidth", &CharacterController::skinWidth);
    t.field("layer", &CharacterController::layer);
    t.field("collisionMask", &CharacterController::collisionMask);
    t.operation("ApplySettings", &CharacterController::applySettings);
}

// Radius and height are baked into the Bullet shape, and the broadphase holds its own copy of
// layer and mask, so those need this call. The step, slope and skin settings are read afresh by
// each move. Outside a world there is nothing to update, since attaching reads the fields.
void CharacterController::applySettings() {
    if (world_) world_->reshape(*this);
}

void CharacterController::onEnable() {
    PhysicsWorld::of(runtime()).attach(*this);
}

void CharacterController::onDisable() {
    // Keeps the first move after enabling again from starting on a ground height left over from
    // before.
    grounded_ = false;
    if (world_) world_->detach(*this);
}

unsigned CharacterController::move(const glm::vec3& motion) {
    if (!world_) return kCollidedNone;
    ++world_->calls_.moves;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z))
        return flags_ = kCollidedNone;
    btCollisionWorld& world = world_->bullet();
    const btCollisionObject* self = object_.get();
    // Masking with 31 keeps the shift defined for odd values: layer 33 lands on bit 1, layer -1 on
    // bit 31.
    const int group = static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
    const float skin = std::max(skinWidth, 0.001f);
    // A surface tilted by some angle has a unit normal whose y is the cosine of that angle: 45
    // degrees gives about 0.707, and a flat floor gives 1.
    const float minWalkableY = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const btVector3 up(0.0f, 1.0f, 0.0f);

    // Sweeps the capsule from `from` by `delta`; returns the travel (stopping `skin` short of
    // what it meets) and the surface's normal if it met one.
    using Swept = CapsuleSwept;
    // Takes its size from the Bullet shape, not from the fields, so a changed radius has no effect
    // here until it is applied. The centre is a blank that each user fills in on a copy.
    const UprightCapsule capsule{btVector3(0.0f, 0.0f, 0.0f), shape_->getRadius(),
                                 shape_->getHalfHeight()};
    auto sweep = [&](const btVector3& from, const btVector3& delta) -> Swept {
        const btScalar length = delta.length();
        // Avoids dividing by a zero length; so short a path counts as free and leaves the capsule
        // where it is.
        if (length < kTiny) return {from, false, up, from};
        const btVector3 dir = delta / length;
        UprightCapsule at = capsule;
        at.centre = from;
        // A fraction of the path, shared by the closed-form and Bullet branches so that their hits
        // compare directly.
        btScalar nearest = 1.0f;
        Swept found{from + delta, false, up, from + delta};
        for (const btCollisionObject* other : candidates_) {
            const btCollisionShape& shape = *other->getCollisionShape();
            const CapsuleSweep s = CapsuleSweep::cast(shape, other->getWorldTransform(), at, delta);
            if (s.outcome == CapsuleSweep::Outcome::kUnsupported) {
                SweepCallback cb(dir);
                // Starting from the best fraction so far makes Bullet report only something
                // nearer.
                cb.m_closestHitFraction = nearest;
                btCollisionWorld::objectQuerySingle(
                    shape_.get(), btTransform(btQuaternion::getIdentity(), from),
                    btTransform(btQuaternion::getIdentity(), from + delta),
                    const_cast<btCollisionObject*>(other), &shape, other->getWorldTransform(), cb,
                    world.getDispatchInfo().m_allowedCcdPenetration);
                if (!cb.hit) continue;
                nearest = cb.m_closestHitFraction;
                found = {from, true, cb.normal, cb.point};
                continue;
            }
            if (s.outcome != CapsuleSweep::Outcome::kHit || s.fraction >= nearest ||
                s.normal.dot(dir) >= -kTiny)
                continue;
            nearest = s.fraction;
            found = {from, true, s.normal, s.point};
        }
        if (!found.hit) return found;
        // Turns the fraction into distance and keeps the gap: a path of 0.5 hit at 0.4 with a skin
        // of 0.02 travels 0.18. A surface already nearer than the skin gives 0, never a step
        // backwards.
        const btScalar travel = std::max(nearest * length - skin, 0.0f);
        return {from + dir * travel, true, found.normal.normalized(), found.point};
    };

    // The nearest blocking surface on the segment, and its normal.
    auto rayHit = [&](const btVector3& from, const btVector3& to, btVector3& normal) {
        btScalar nearest = 1.0f;
        bool hit = false;
        for (const btCollisionObject* other : candidates_) {
            const btCollisionShape& shape = *other->getCollisionShape();
            const ShapeRay r = ShapeRay::cast(shape, other->getWorldTransform(), from, to);
            if (r.outcome == ShapeRay::Outcome::kUnsupported) {
                GroundRay ray(from, to);
                ray.m_closestHitFraction = nearest;
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to),
                                                const_cast<btCollisionObject*>(other), &shape,
                                                other->getWorldTransform(), ray);
                if (!ray.hasHit() || ray.m_closestHitFraction >= nearest) continue;
                nearest = ray.m_closestHitFraction;
                normal = ray.m_hitNormalWorld;
                hit = true;
            } else if (r.outcome == ShapeRay::Outcome::kHit && r.fraction < nearest) {
                nearest = r.fraction;
                normal = r.normal;
                hit = true;
            }
        }
        return hit;
    };

    GameObject& o = gameObject();
    const btVector3 offset = toBt(center);
    btVector3 pos = toBt(o.transform().worldPosition()) + offset;
    // The object may have been moved since the last physics step, and Bullet's pair test below
    // reads the pose from object_, not from pos.
    object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));

    // What the whole move may meet, asked of the broadphase once: the capsule's box grown by
    // the motion, the step and the probes below.
    const btVector3 sideways(motion.x, 0.0f, motion.z);
    auto gather = [&](const btVector3& at) {
        constexpr btScalar kMargin = 0.15f;
        // The whole sideways motion is allowed for in x and in z, because sliding can turn it.
        // With radius 0.5 and a motion of 0.1 this reaches 0.75 from the centre.
        const btScalar across = capsule.radius + sideways.length() + kMargin;
        const btScalar tall = capsule.halfHeight + capsule.radius + stepOffset + kMargin;
        const btVector3 lo =
            at - btVector3(across, tall + std::max(-motion.y, 0.0f) + 2.0f * skin, across);
        const btVector3 hi = at + btVector3(across, tall + std::max(motion.y, 0.0f), across);
        candidates_.clear();
        Gather g(self, group, collisionMask, candidates_);
        world_->gather(lo, hi, g);
    };
    const btVector3 start = pos;
    gather(start);

    // Out of anything it was pushed into (a body landing on it, a wall moved onto it).
    for (int i = 0; i < kSlideIterations; ++i) {
        UprightCapsule at = capsule;
        at.centre = pos;
        btScalar depth = 0.0f;
        btVector3 push(0.0f, 1.0f, 0.0f);
        for (const btCollisionObject* other : candidates_) {
            const CapsuleOverlap overlap =
                CapsuleOverlap::test(*other->getCollisionShape(), other->getWorldTransform(), at);
            if (overlap.outcome == CapsuleOverlap::Outcome::kUnsupported) {
                OverlapCallback cb(self);
                world.contactPairTest(object_.get(), const_cast<btCollisionObject*>(other), cb);
                if (cb.depth > depth) depth = cb.depth, push = cb.push;
            } else if (overlap.outcome == CapsuleOverlap::Outcome::kOverlap &&
                       overlap.depth > depth) {
                depth = overlap.depth;
                push = overlap.push;
            }
        }
        if (depth <= 0.0f) break;
        // Half a skin beyond the overlap leaves a small gap: a depth of 0.1 with a skin of 0.02
        // moves the capsule by 0.11.
        pos += push * (depth + skin * 0.5f);
        object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    }
    // Small pushes stay within the margin of the gathered box; a longer one, over 0.05, needs the
    // candidates around the new place.
    if ((pos - start).length2() > 0.05f * 0.05f) gather(pos);

    // Uses the last contact height while grounded, otherwise the capsule's lowest point. Taking
    // the larger of half height and radius covers a height below two radii, where the capsule is
    // just a sphere.
    const btScalar groundAtStart =
        grounded_ ? groundHeight_ : pos.y() - std::max(height * 0.5f, radius);
    const CapsuleWalkEnd end = walkCapsule(pos, toBt(motion), groundAtStart,
                                           {stepOffset, minWalkableY, skin}, sweep, rayHit);
    pos = end.centre;
    const unsigned flags = end.flags;
    const bool grounded = end.grounded;
    if (grounded) groundHeight_ = end.groundHeight;

    o.transform().setWorldPosition(toGlm(pos - offset));
    // Has to follow the transform write: it reads the pose back from there and records it, so the
    // next physics step does not see this move as a change.
    world_->moved(*this);
    grounded_ = grounded;
    flags_ = flags;
    return flags;
}

}  // namespace sl
