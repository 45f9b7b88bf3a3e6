// One physics step with N bodies through the runtime's world against raw Bullet doing the
// same work: the same floor, bodies, shapes and body settings, stepped by one fixed step; the
// two timed side by side in one run and checked to end the same. Then the yard.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string_view>
#include <vector>

#include "BenchWorld.hpp"
#include "SideBySide.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/navigation/NavMeshCache.hpp"
#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/physics/CharacterController.hpp"
#include "runtime/physics/Collider.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "runtime/physics/Rigidbody.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/HostActivity.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace {

constexpr float kStep = sl::Runtime::kFixedStep;
// Each measured run is this many steps of a fresh pile: bodies falling, landing, colliding
// and coming to rest, so both sides see the same mix of work.
constexpr int kStepsPerRun = 100;

// Body i of a pile: a box or a sphere in a loose grid of columns above the floor.
struct Placement {
    btVector3 position;
    bool isBox;
};
Placement place(int i, int count) {
    const int side = count <= 10 ? 4 : count <= 100 ? 8 : 16;
    const int column = i % (side * side);
    const int level = i / (side * side);
    return {btVector3(static_cast<float>(column % side) * 1.3f, 0.6f + level * 1.1f,
                      static_cast<float>(column / side) * 1.3f + 0.05f * static_cast<float>(level)),
            i % 2 == 0};
}

class OurPile {
public:
    explicit OurPile(int count) {
        sl::GameObject& floor = runtime_.createObject("Floor");
        floor.setActive(false);
        floor.transform().setLocalPosition({0, -0.5f, 0});
        floor.addComponent<sl::BoxCollider>()->size = {200, 1, 200};
        floor.setActive(true);
        for (int i = 0; i < count; ++i) {
            const Placement p = place(i, count);
            sl::GameObject& o = runtime_.createObject("Body");
            o.setActive(false);
            o.transform().setLocalPosition({p.position.x(), p.position.y(), p.position.z()});
            if (p.isBox)
                o.addComponent<sl::BoxCollider>();
            else
                o.addComponent<sl::SphereCollider>();
            o.addComponent<sl::Rigidbody>();
            o.setActive(true);
        }
    }
    void step() { runtime_.frame(kStep); }
    btDiscreteDynamicsWorld& bt() { return sl::PhysicsWorld::of(runtime_).bullet(); }

private:
    bench::BareRuntime bare_;
    sl::Runtime& runtime_ = bare_.runtime();
};

// A 100 x 100 yard with a grid of 20 x 20 pillars, a walker in it, and a navigation surface.
class Yard {
public:
    Yard() {
        level_ = &runtime_.createObject("Level");
        level_->setActive(false);
        box({0, -0.5f, 0}, {100, 1, 100});
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 20; ++z)
                box({-47.5f + 5.0f * x, 1.5f, -47.5f + 5.0f * z}, {1, 3, 1});
        surface_ = level_->addComponent<sl::NavMeshSurface>();
        level_->setActive(true);
        sl::GameObject& walker = runtime_.createObject("Walker");
        walker.setActive(false);
        walker.transform().setLocalPosition({-45, 0.05f, -45});
        controller_ = walker.addComponent<sl::CharacterController>();
        controller_->center = {0, 1, 0};
        walker.setActive(true);
        runtime_.frame(kStep);
    }
    sl::PhysicsWorld& world() { return sl::PhysicsWorld::of(runtime_); }
    sl::CharacterController& controller() { return *controller_; }
    sl::NavMeshSurface& surface() { return *surface_; }
    sl::Runtime& runtime() { return runtime_; }

private:
    void box(const glm::vec3& position, const glm::vec3& size) {
        sl::GameObject& o = runtime_.createObject("Box", level_);
        o.transform().setLocalPosition(position);
        o.addComponent<sl::BoxCollider>()->size = size;
    }

    bench::BareRuntime bare_;
    sl::Runtime& runtime_ = bare_.runtime();
    sl::GameObject* level_ = nullptr;
    sl::NavMeshSurface* surface_ = nullptr;
    sl::CharacterController* controller_ = nullptr;
};

// A frame with one physics step of the yard: 401 static colliders checked for moves, nothing
// simulated.
void BM_PhysicsStepStaticYard(benchmark::State& state) {
    Yard yard;
    for (auto _ : state) yard.runtime().frame(kStep);
}
BENCHMARK(BM_PhysicsStepStaticYard);

// One ray across the yard, as a weapon fires.
void BM_RaycastAcrossYard(benchmark::State& state) {
    Yard yard;
    const sl::RayQuery q{{-50, 1, -46}, {1, 0, 0.05f}, 200};
    for (auto _ : state) benchmark::DoNotOptimize(yard.world().raycast(q));
}
BENCHMARK(BM_RaycastAcrossYard);

// One controller move of a run at 12 units per second with gravity, along the pillars.
void BM_CharacterMoveInYard(benchmark::State& state) {
    Yard yard;
    glm::vec3 velocity{12.0f, -9.81f * kStep, 3.0f};
    sl::CharacterController& c = yard.controller();
    for (auto _ : state) {
        const unsigned flags = c.move(velocity * kStep);
        // Back and forth across the yard, never out of it.
        const glm::vec3 at = c.gameObject().transform().worldPosition();
        if (flags & sl::kCollidedSides) velocity.x = -velocity.x;
        if (std::abs(at.x) > 45.0f) velocity.x = at.x > 0.0f ? -12.0f : 12.0f;
        if (std::abs(at.z) > 45.0f) velocity.z = at.z > 0.0f ? -3.0f : 3.0f;
        benchmark::DoNotOptimize(flags);
    }
}
BENCHMARK(BM_CharacterMoveInYard);

// A path from corner to corner of the yard, around the pillars.
void BM_NavPathAcrossYard(benchmark::State& state) {
    Yard yard;
    std::vector<glm::vec3> corners;
    for (auto _ : state)
        benchmark::DoNotOptimize(yard.surface().findPath({-45, 0, -45}, {45, 0, 44}, corners));
    state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_NavPathAcrossYard);

// Building the yard's navigation mesh, as switching its level on does when nothing has kept
// it: the runtime's cache starts empty for each build.
void BM_NavBuildYard(benchmark::State& state) {
    Yard yard;
    sl::NavMeshCache& cache = sl::NavMeshCache::of(yard.runtime());
    int built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache = sl::NavMeshCache{};
        state.ResumeTiming();
        benchmark::DoNotOptimize(yard.surface().Rebuild());
        state.PauseTiming();
        built += cache.built();
        state.ResumeTiming();
    }
    if (built != state.iterations()) state.SkipWithError("a mesh came from the cache");
}
BENCHMARK(BM_NavBuildYard)->Unit(benchmark::kMillisecond);

class RawPile {
public:
    explicit RawPile(int count) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        auto& floorShape = keep(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
        floor_.setCollisionShape(&floorShape);
        floor_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        // As the runtime's world has them: a resting static floor, bounds refreshed only for
        // what moves, every object on layer 0 meeting every layer.
        floor_.setActivationState(ISLAND_SLEEPING);
        world_.setForceUpdateAllAabbs(false);
        world_.addCollisionObject(&floor_, 1, -1);
        // The runtime's defaults: mass 1, drag 0, angular drag 0.05 as damping, and the same
        // swept-sphere settings.
        const float angularDamping = 1.0f - std::pow(1.0f - 0.05f * kStep, 1.0f / kStep);
        for (int i = 0; i < count; ++i) {
            const Placement p = place(i, count);
            btCollisionShape& shape =
                p.isBox ? static_cast<btCollisionShape&>(
                              keep(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f))))
                        : keep(std::make_unique<btSphereShape>(0.5f));
            btVector3 inertia;
            shape.calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), p.position);
            auto body = std::make_unique<btRigidBody>(info);
            body->setDamping(0.0f, angularDamping);
            btVector3 centre;
            btScalar radius;
            shape.getBoundingSphere(centre, radius);
            body->setCcdMotionThreshold(radius * 0.5f);
            body->setCcdSweptSphereRadius(radius * 0.4f);
            world_.addRigidBody(body.get(), 1, -1);
            bodies_.push_back(std::move(body));
        }
    }
    ~RawPile() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        world_.removeCollisionObject(&floor_);
    }
    void step() { world_.stepSimulation(kStep, 0, kStep); }
    btDiscreteDynamicsWorld& bt() { return world_; }

private:
    template <class S>
    S& keep(std::unique_ptr<S> shape) {
        S& s = *shape;
        shapes_.push_back(std::move(shape));
        return s;
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btCollisionObject floor_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// Where the bodies ended and how many touch: equal when both sides did the same work.
struct PileEnd {
    double heights = 0.0;
    int contacts = 0;
    bool operator==(const PileEnd&) const = default;
};
PileEnd endOf(btDiscreteDynamicsWorld& w) {
    PileEnd end;
    for (int k = 0; k < w.getNumCollisionObjects(); ++k)
        end.heights += w.getCollisionObjectArray()[k]->getWorldTransform().getOrigin().y();
    end.contacts = w.getDispatcher()->getNumManifolds();
    return end;
}

// Each iteration: a fresh pile on each side, kStepsPerRun steps of each (the order alternates),
// and both must end the same, body for body, or the benchmark stops with an error. Counters:
// each side's time per step and the ratio ours / Bullet's.
void BM_PhysicsStepVsRawBullet(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    bench::SideBySide sides("ours", "bullet");
    PileEnd end;
    for (auto _ : state) {
        state.PauseTiming();
        auto ours = std::make_unique<OurPile>(count);
        auto raw = std::make_unique<RawPile>(count);
        state.ResumeTiming();
        sides.run(
            [&] {
                for (int i = 0; i < kStepsPerRun; ++i) ours->step();
            },
            [&] {
                for (int i = 0; i < kStepsPerRun; ++i) raw->step();
            });
        state.PauseTiming();
        end = endOf(ours->bt());
        const bool same = end == endOf(raw->bt());
        ours.reset();
        raw.reset();
        state.ResumeTiming();
        if (!same) {
            state.SkipWithError("the two piles ended apart: not the same work");
            return;
        }
    }
    sides.report(state, kStepsPerRun);
    state.counters["heights"] = end.heights;
    state.counters["contacts"] = end.contacts;
}
BENCHMARK(BM_PhysicsStepVsRawBullet)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
