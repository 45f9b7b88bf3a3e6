// The physics of a real level, each query beside Bullet's generic path in the same run (see
// SideBySide.hpp): level 3 (four soldiers in the open) after a few seconds of the bot's play,
// then held still.
//   - a character-controller move: ours (one broadphase query, closed-form sweeps) against the
//     same walk through Bullet's convex sweeps, contact test and ray test, from the same start;
//   - a ray: ours (bounds in a row, closed-form shapes) against Bullet's rayTest with the same
//     filter;
//   - a physics step of the level, which has no body: ours against Bullet's stepSimulation.
// Where both sides answer, the answers are checked to agree; a benchmark whose sides disagree
// stops with an error instead of a figure.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BotLevelWorld.hpp"
#include "SideBySide.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/physics/CapsuleWalk.hpp"
#include "runtime/physics/CharacterController.hpp"
#include "runtime/physics/PhysicsLink.hpp"
#include "runtime/physics/PhysicsWorld.hpp"

namespace {

constexpr float kStep = sl::Runtime::kFixedStep;
constexpr int kLevel = 3;

sl::PhysicsLink* linkOf(const btCollisionObject* o) {
    return o ? static_cast<sl::PhysicsLink*>(o->getUserPointer()) : nullptr;
}

// Whether Bullet's object may block a walker that ignores `self` (the player's own capsule).
bool blocks(const btBroadphaseProxy* proxy, const sl::GameObject* self, int group, int mask) {
    if ((proxy->m_collisionFilterGroup & mask) == 0 || (group & proxy->m_collisionFilterMask) == 0)
        return false;
    const sl::PhysicsLink* link =
        linkOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return link && link->object != self && link->kind != sl::PhysicsLink::Kind::Trigger;
}

// The controller's walk done through Bullet's generic queries: what CharacterController::move
// asked of Bullet before it had closed forms.
class GenericWalker {
public:
    GenericWalker(btCollisionWorld& world, const sl::CharacterController& like)
        : world_(world),
          self_(&like.gameObject()),
          shape_(std::max(like.radius, 0.01f), std::max(like.height - 2.0f * like.radius, 0.0f)),
          stepOffset_(like.stepOffset),
          skin_(std::max(like.skinWidth, 0.001f)),
          minWalkableY_(std::cos(glm::radians(std::clamp(like.slopeLimit, 0.0f, 90.0f)))),
          halfExtent_(std::max(like.height * 0.5f, like.radius)) {
        object_.setCollisionShape(&shape_);
    }

    btVector3 centre;
    bool grounded = false;
    float groundHeight = 0.0f;

    unsigned move(const btVector3& motion);

private:
    using Swept = sl::CapsuleSwept;
    struct Sweep : btCollisionWorld::ConvexResultCallback {
        const sl::GameObject* self;
        btVector3 direction;
        btVector3 normal{0, 1, 0};
        btVector3 point{0, 0, 0};
        bool hit = false;
        bool needsCollision(btBroadphaseProxy* p) const override { return blocks(p, self, 1, -1); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
            const btVector3 n = inWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                              r.m_hitNormalLocal;
            if (n.dot(direction) >= -1e-5f) return m_closestHitFraction;
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                normal = n;
                point = r.m_hitPointLocal;
                hit = true;
            }
            return m_closestHitFraction;
        }
    };
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        const sl::GameObject* self;
        Ray(const sl::GameObject* s, const btVector3& f, const btVector3& t)
            : ClosestRayResultCallback(f, t), self(s) {}
        bool needsCollision(btBroadphaseProxy* p) const override { return blocks(p, self, 1, -1); }
    };
    struct Overlap : btCollisionWorld::ContactResultCallback {
        const sl::GameObject* selfObject;
        const btCollisionObject* self;
        btVector3 push{0, 0, 0};
        btScalar depth = 0.0f;
        bool needsCollision(btBroadphaseProxy* p) const override {
            return blocks(p, selfObject, 1, -1);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() >= -depth) return 0.0f;
            depth = -cp.getDistance();
            push = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            return 0.0f;
        }
    };

    Swept sweep(const btVector3& from, const btVector3& delta) {
        const btVector3 up(0, 1, 0);
        const btScalar length = delta.length();
        if (length < 1e-5f) return {from, false, up, from};
        Sweep cb;
        cb.self = self_;
        cb.direction = delta / length;
        world_.convexSweepTest(&shape_, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), from + delta), cb);
        if (!cb.hit) return {from + delta, false, up, from + delta};
        const btScalar travel = std::max(cb.m_closestHitFraction * length - skin_, 0.0f);
        return {from + cb.direction * travel, true, cb.normal.normalized(), cb.point};
    }

    btCollisionWorld& world_;
    const sl::GameObject* self_;
    btCapsuleShape shape_;
    btCollisionObject object_;
    float stepOffset_;
    float skin_;
    float minWalkableY_;
    float halfExtent_;
};

unsigned GenericWalker::move(const btVector3& motion) {
    btVector3 pos = centre;
    object_.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    for (int i = 0; i < 4; ++i) {
        Overlap overlap;
        overlap.selfObject = self_;
        overlap.self = &object_;
        world_.contactTest(&object_, overlap);
        if (overlap.depth <= 0.0f) break;
        pos += overlap.push * (overlap.depth + skin_ * 0.5f);
        object_.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    }
    const btScalar groundAtStart = grounded ? groundHeight : pos.y() - halfExtent_;
    // The controller's own walk, on Bullet's generic sweeps and rays.
    auto ray = [&](const btVector3& from, const btVector3& to, btVector3& normal) {
        Ray r(self_, from, to);
        world_.rayTest(from, to, r);
        if (!r.hasHit()) return false;
        normal = r.m_hitNormalWorld;
        return true;
    };
    const sl::CapsuleWalkEnd end = sl::walkCapsule(
        pos, motion, groundAtStart, {stepOffset_, minWalkableY_, skin_},
        [&](const btVector3& from, const btVector3& delta) { return sweep(from, delta); }, ray);
    if (end.grounded) groundHeight = end.groundHeight;
    grounded = end.grounded;
    centre = end.centre;
    return end.flags;
}

// The level after a few seconds of the bot's play, held still from then on.
class HeldLevel {
public:
    HeldLevel() : world_(kLevel) {
        for (int i = 0; i < 90 && !world_.ended(); ++i) world_.frame();
        // Bullet's own queries below walk its trees, which wait while no body is simulated:
        // one query of ours that needs them brings them up to date.
        std::vector<sl::GameObject*> objects;
        physics().overlapSphere({{0, -1000, 0}, 0.1f}, objects);
    }
    sl::PhysicsWorld& physics() { return sl::PhysicsWorld::of(world_.runtime()); }
    sl::GameObject& player() { return kit::Player::instance(world_.runtime())->gameObject(); }
    sl::CharacterController& controller() {
        return *player().getComponent<sl::CharacterController>();
    }

private:
    bench::BotLevelWorld world_;
};

btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

// A run back and forth into the level's fence and along it: 32 moves at 6 units a second
// with gravity, both sides from the same start; they must end within a few centimetres
// (Bullet rounds a box's edges by its margin and stops its sweeps short).
void BM_LevelCharacterMove(benchmark::State& state) {
    HeldLevel level;
    sl::CharacterController& c = level.controller();
    sl::GameObject& player = level.player();
    // On the ground two units short of the north fence (its face at z = 24), clear of the rest.
    const glm::vec3 start(5.0f, 0.05f, 22.0f);
    const glm::vec3 centre = c.center;
    GenericWalker generic(level.physics().bullet(), c);
    generic.centre = toBt(start + centre);
    constexpr int kMoves = 32;
    std::vector<glm::vec3> motions;
    for (int i = 0; i < kMoves; ++i) {
        const float side = (i / 8) % 2 == 0 ? 1.0f : -1.0f;
        motions.push_back(glm::vec3(6.0f * side, -9.81f * kStep, 4.0f) * kStep);
    }
    bench::SideBySide sides("ours", "bullet");
    float worst = 0.0f;
    unsigned touched = 0;
    for (auto _ : state) {
        sides.run(
            [&] {
                player.transform().setWorldPosition(start);
                for (const glm::vec3& m : motions) touched |= c.move(m);
            },
            [&] {
                generic.centre = toBt(start + centre);
                for (const glm::vec3& m : motions) benchmark::DoNotOptimize(generic.move(toBt(m)));
            });
        const btVector3 ours = toBt(player.transform().worldPosition() + centre);
        worst = std::max(worst, ours.distance(generic.centre));
        if (worst > 0.05f) {
            state.SkipWithError("the two walks ended apart");
            return;
        }
    }
    sides.report(state, kMoves);
    state.counters["apart_m"] = worst;
    state.counters["hit_sides"] = (touched & sl::kCollidedSides) != 0;
}
BENCHMARK(BM_LevelCharacterMove);

// 64 rays from the player's eyes all round, a little down, as weapons and eyes look.
void BM_LevelRay(benchmark::State& state) {
    HeldLevel level;
    const sl::GameObject& player = level.player();
    const glm::vec3 eye = player.transform().worldPosition() + glm::vec3(0, 1.6f, 0);
    std::vector<sl::RayQuery> rays;
    for (int i = 0; i < 64; ++i) {
        const float a = static_cast<float>(i) * 0.0982f;
        sl::RayQuery q;
        q.origin = eye;
        q.direction = {std::sin(a), -0.05f * static_cast<float>(i % 4), std::cos(a)};
        q.maxDistance = 100.0f;
        q.ignore = &player;
        rays.push_back(q);
    }
    struct Generic : btCollisionWorld::ClosestRayResultCallback {
        const sl::GameObject* self;
        Generic(const sl::GameObject* s, const btVector3& f, const btVector3& t)
            : ClosestRayResultCallback(f, t), self(s) {}
        bool needsCollision(btBroadphaseProxy* p) const override {
            const sl::PhysicsLink* link =
                linkOf(static_cast<const btCollisionObject*>(p->m_clientObject));
            if (!link || link->kind == sl::PhysicsLink::Kind::Trigger) return false;
            for (const sl::GameObject* o = link->object; o; o = o->parent())
                if (o == self) return false;
            return true;
        }
    };
    btDiscreteDynamicsWorld& bullet = level.physics().bullet();
    const auto generic = [&](const sl::RayQuery& q) {
        const btVector3 from = toBt(q.origin);
        const btVector3 to = from + toBt(glm::normalize(q.direction) * q.maxDistance);
        Generic cb(q.ignore, from, to);
        bullet.rayTest(from, to, cb);
        return cb;
    };
    // Both sides see the same: a hit of the same thing at the same place, or no hit. Ours is
    // exact; Bullet's iterative cast stops short of a box, by up to a few centimetres off its
    // surface on a ray of 100 units.
    int hits = 0;
    for (const sl::RayQuery& q : rays) {
        const auto ours = level.physics().raycast(q);
        const auto theirs = generic(q);
        const auto apart = [&] {
            const float gap = theirs.m_closestHitFraction * q.maxDistance - ours->distance;
            return std::abs(gap * glm::dot(glm::normalize(q.direction), ours->normal)) > 0.05f;
        };
        if (ours.has_value() != theirs.hasHit() ||
            (ours && (linkOf(theirs.m_collisionObject)->object != ours->object || apart()))) {
            state.SkipWithError("the two sides saw different things");
            return;
        }
        hits += ours.has_value();
    }
    bench::SideBySide sides("ours", "bullet");
    for (auto _ : state)
        sides.run(
            [&] {
                for (const sl::RayQuery& q : rays)
                    benchmark::DoNotOptimize(level.physics().raycast(q));
            },
            [&] {
                for (const sl::RayQuery& q : rays) benchmark::DoNotOptimize(generic(q));
            });
    sides.report(state, static_cast<double>(rays.size()));
    state.counters["hits"] = hits;
}
BENCHMARK(BM_LevelRay);

// A fixed step of the level as it stands: no body to simulate, its triggers against the
// controllers. Bullet's step does the broadphase, the narrow phase, islands and the solver.
void BM_LevelPhysicsStep(benchmark::State& state) {
    HeldLevel level;
    sl::PhysicsWorld& physics = level.physics();
    btDiscreteDynamicsWorld& bullet = physics.bullet();
    bench::SideBySide sides("ours", "bullet");
    for (auto _ : state)
        sides.run([&] { physics.step(kStep); }, [&] { bullet.stepSimulation(kStep, 0, kStep); });
    sides.report(state, 1.0);
    state.counters["objects"] = bullet.getNumCollisionObjects();
}
BENCHMARK(BM_LevelPhysicsStep);

}  // namespace
