#include "runtime/physics/CharacterController.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.hpp"
#include "runtime/physics/BulletMath.hpp"
#include "runtime/physics/PhysicsWorld.hpp"

namespace sl {

namespace {

constexpr float kTiny = 1e-5f;
constexpr int kSlideIterations = 4;

bool mayBlock(const btBroadphaseProxy* proxy, const btCollisionObject* self, int group, int mask) {
    if ((proxy->m_collisionFilterGroup & mask) == 0 || (group & proxy->m_collisionFilterMask) == 0)
        return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self) return false;
    const PhysicsLink* link = linkOf(object);
    return !link || link->kind != PhysicsLink::Kind::Trigger;
}

// The nearest surface the capsule meets moving along `direction`, ignoring surfaces it is
// moving away from or along.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self;
    btVector3 direction;
    btVector3 normal{0.0f, 1.0f, 0.0f};
    btVector3 point{0.0f, 0.0f, 0.0f};
    bool hit = false;

    SweepCallback(const btCollisionObject* s, const btVector3& d, int group, int mask)
        : self(s), direction(d) {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return mayBlock(proxy, self, m_collisionFilterGroup, m_collisionFilterMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        const btVector3 n =
            inWorld ? r.m_hitNormalLocal
                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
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

// The nearest surface below a point that blocks the controller.
struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    GroundRay(const btCollisionObject* s, const btVector3& from, const btVector3& to, int group,
              int mask)
        : ClosestRayResultCallback(from, to), self(s) {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return mayBlock(proxy, self, m_collisionFilterGroup, m_collisionFilterMask);
    }
};

// The deepest overlap of the capsule with anything that blocks it.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    btVector3 push{0.0f, 0.0f, 0.0f};
    btScalar depth = 0.0f;

    OverlapCallback(const btCollisionObject* s, int group, int mask) : self(s) {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return mayBlock(proxy, self, m_collisionFilterGroup, m_collisionFilterMask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar d = cp.getDistance();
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

void CharacterController::applySettings() {
    if (world_) world_->reshape(*this);
}

void CharacterController::onEnable() {
    PhysicsWorld::of(runtime()).attach(*this);
}

void CharacterController::onDisable() {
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
    const int group = static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
    const float skin = std::max(skinWidth, 0.001f);
    const float minWalkableY = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const btVector3 up(0.0f, 1.0f, 0.0f);

    // Sweeps the capsule from `from` by `delta`; returns the travel (stopping `skin` short of
    // what it meets) and the surface's normal if it met one.
    struct Swept {
        btVector3 end;
        bool hit = false;
        btVector3 normal;
        btVector3 point;
    };
    auto sweep = [&](const btVector3& from, const btVector3& delta) -> Swept {
        const btScalar length = delta.length();
        if (length < kTiny) return {from, false, up, from};
        const btVector3 dir = delta / length;
        SweepCallback cb(self, dir, group, collisionMask);
        const btTransform a(btQuaternion::getIdentity(), from);
        const btTransform b(btQuaternion::getIdentity(), from + delta);
        world.convexSweepTest(shape_.get(), a, b, cb);
        if (!cb.hit) return {from + delta, false, up, from + delta};
        const btScalar travel = std::max(cb.m_closestHitFraction * length - skin, 0.0f);
        return {from + dir * travel, true, cb.normal.normalized(), cb.point};
    };

    // Whether the capsule, resting on `s`, stands on walkable ground. On an edge (a step's
    // rim) the contact normal is tilted although the face below is flat: the face decides,
    // if the rim is no higher than a step above the ground the move started on.
    btScalar groundAtStart = 0.0f;
    btScalar landedAt = 0.0f;  // height of the walkable contact found last
    auto walkable = [&](const btVector3& capsuleCentre, const Swept& s) {
        landedAt = s.point.y();
        if (s.normal.y() >= minWalkableY) return true;
        if (s.point.y() - groundAtStart > stepOffset + kTiny) return false;
        btVector3 out = s.point - capsuleCentre;
        out.setY(0.0f);
        if (out.length2() < kTiny * kTiny) return false;
        const btVector3 probe = s.point + out.normalized() * 0.01f;
        const btVector3 from = probe + up * 0.05f;
        const btVector3 to = probe - up * 0.05f;
        GroundRay ray(self, from, to, group, collisionMask);
        world.rayTest(from, to, ray);
        return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= minWalkableY;
    };

    // A horizontal move that slides along what it meets and never gains height.
    auto slideSideways = [&](btVector3 pos, btVector3 remaining, unsigned& flags) {
        for (int i = 0; i < kSlideIterations && remaining.length2() > kTiny * kTiny; ++i) {
            const Swept s = sweep(pos, remaining);
            const btVector3 done = s.end - pos;
            pos = s.end;
            if (!s.hit) break;
            flags |= kCollidedSides;
            btVector3 n(s.normal.x(), 0.0f, s.normal.z());
            remaining -= done;
            if (n.length2() < kTiny) break;
            n.normalize();
            const btScalar into = remaining.dot(n);
            if (into < 0.0f) remaining -= n * into;
        }
        return pos;
    };

    // A fall by `distance` that stops on walkable ground and slides down steeper surfaces.
    // Returns whether it ended on walkable ground; `steep` tells whether it met a too steep
    // surface first.
    auto fall = [&](btVector3& pos, btScalar distance, unsigned& flags, bool& steep) {
        steep = false;
        btVector3 remaining(0.0f, -distance, 0.0f);
        for (int i = 0; i < kSlideIterations && remaining.length2() > kTiny * kTiny; ++i) {
            const Swept s = sweep(pos, remaining);
            remaining -= s.end - pos;
            pos = s.end;
            if (!s.hit) return false;
            flags |= kCollidedBelow;
            if (walkable(pos, s)) return true;
            steep = true;
            const btScalar into = remaining.dot(s.normal);
            if (into < 0.0f) remaining -= s.normal * into;
        }
        return false;
    };

    GameObject& o = gameObject();
    const btVector3 offset = toBt(center);
    btVector3 pos = toBt(o.transform().worldPosition()) + offset;
    object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));

    // Out of anything it was pushed into (a body landing on it, a wall moved onto it).
    for (int i = 0; i < kSlideIterations; ++i) {
        OverlapCallback overlap(self, group, collisionMask);
        world.contactTest(object_.get(), overlap);
        if (overlap.depth <= 0.0f) break;
        pos += overlap.push * (overlap.depth + skin * 0.5f);
        object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    }

    groundAtStart = grounded_ ? groundHeight_ : pos.y() - std::max(height * 0.5f, radius);
    const btVector3 sideways(motion.x, 0.0f, motion.z);
    const bool walking = sideways.length2() > kTiny * kTiny;
    unsigned flags = kCollidedNone;
    bool grounded = false;
    bool steep = false;

    // Upwards (a jump) first; then the side move lifted by the step height and dropped again.
    if (motion.y > 0.0f) {
        const Swept s = sweep(pos, btVector3(0.0f, motion.y, 0.0f));
        pos = s.end;
        if (s.hit) flags |= kCollidedAbove;
    }
    const btScalar down = motion.y < 0.0f ? -motion.y : 0.0f;
    if (walking) {
        const btVector3 base = pos;
        const unsigned baseFlags = flags;
        const btScalar lift =
            stepOffset > 0.0f ? sweep(pos, up * stepOffset).end.y() - pos.y() : 0.0f;
        pos = slideSideways(pos + up * lift, sideways, flags);
        grounded = fall(pos, lift + down, flags, steep);
        // A step that lands on a slope too steep to walk is no step: walk at the old height.
        if (lift > 0.0f && steep && !grounded && pos.y() > base.y() + kTiny) {
            flags = baseFlags;
            pos = slideSideways(base, sideways, flags);
            grounded = fall(pos, down, flags, steep);
        }
    } else {
        grounded = fall(pos, down, flags, steep);
    }
    // Standing still on the ground is still standing on it.
    if (!grounded && !(flags & kCollidedBelow) && motion.y <= 0.0f) {
        const Swept probe = sweep(pos, btVector3(0.0f, -2.0f * skin, 0.0f));
        grounded = probe.hit && walkable(pos, probe);
        if (grounded) flags |= kCollidedBelow;
    }
    if (grounded) groundHeight_ = landedAt;

    o.transform().setWorldPosition(toGlm(pos - offset));
    world_->moved(*this);
    grounded_ = grounded;
    flags_ = flags;
    return flags;
}

}  // namespace sl
