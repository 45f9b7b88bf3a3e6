// One physics step with N bodies through the runtime's world against raw Bullet doing the
// same work: the same floor, bodies, shapes and body settings, stepped by one fixed step.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string_view>
#include <vector>

#include "BenchWorld.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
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

// Building the yard's navigation mesh, as switching its level on does.
void BM_NavBuildYard(benchmark::State& state) {
    Yard yard;
    for (auto _ : state) benchmark::DoNotOptimize(yard.surface().Rebuild());
}
BENCHMARK(BM_NavBuildYard)->Unit(benchmark::kMillisecond);

class RawPile {
public:
    explicit RawPile(int count) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        auto& floorShape = keep(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
        floor_.setCollisionShape(&floorShape);
        floor_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world_.addCollisionObject(&floor_);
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
            world_.addRigidBody(body.get());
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

// Time per iteration: kStepsPerRun steps. Items: bodies stepped.
template <class Pile>
void runPiles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto pile = std::make_unique<Pile>(count);
        state.ResumeTiming();
        for (int i = 0; i < kStepsPerRun; ++i) pile->step();
        state.PauseTiming();
        // Equal on both sides when both did the same work.
        const btDiscreteDynamicsWorld& w = pile->bt();
        double heights = 0.0;
        for (int k = 0; k < w.getNumCollisionObjects(); ++k)
            heights += w.getCollisionObjectArray()[k]->getWorldTransform().getOrigin().y();
        state.counters["heights"] = heights;
        state.counters["contacts"] = w.getDispatcher()->getNumManifolds();
        pile.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerRun * count);
    state.counters["step"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kStepsPerRun),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_PhysicsStepOurWorld(benchmark::State& state) {
    runPiles<OurPile>(state);
}
void BM_PhysicsStepRawBullet(benchmark::State& state) {
    runPiles<RawPile>(state);
}
BENCHMARK(BM_PhysicsStepOurWorld)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepRawBullet)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
