// One physics step with N bodies through the runtime's world against raw Bullet doing the
// same work: the same floor, bodies, shapes and body settings, stepped by one fixed step.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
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

class QuietLog : public sl::Log {
public:
    void write(std::string_view) override {}
};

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
        floor.transform().localPosition = {0, -0.5f, 0};
        floor.addComponent<sl::BoxCollider>()->size = {200, 1, 200};
        floor.setActive(true);
        for (int i = 0; i < count; ++i) {
            const Placement p = place(i, count);
            sl::GameObject& o = runtime_.createObject("Body");
            o.setActive(false);
            o.transform().localPosition = {p.position.x(), p.position.y(), p.position.z()};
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
    QuietLog log_;
    sl::MemorySettingsStore store_;
    sl::Random random_;
    sl::ManualWallClock clock_;
    sl::RecordingDevice device_{log_};
    sl::SilentHost host_;
    sl::Runtime runtime_{sl::Services{log_, store_, random_, clock_, device_, host_},
                         sl::SceneCatalogue{}};
};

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
