#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "BenchWorld.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Routine.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/TypeTable.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/HostActivity.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Its per-frame step does nothing: what is measured is the frame's walk over components.
class BenchIdle : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "BenchIdle";
    static void describe(sl::TypeTable<BenchIdle>&) {}

protected:
    void onFrame() override {}
};

// No per-frame or physics step at all (most of a menu's components: texts, images, buttons).
class BenchStepless : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "BenchStepless";
    static void describe(sl::TypeTable<BenchStepless>&) {}
};

// Starts a routine that waits for the next frame, forever.
class BenchWaiter : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "BenchWaiter";
    static void describe(sl::TypeTable<BenchWaiter>&) {}

protected:
    void onCreate() override { startRoutine("wait", everyFrame()); }

private:
    static sl::Routine everyFrame() {
        for (;;) co_await sl::nextFrame();
    }
};

// A runtime over quiet services with `count` objects, each carrying one C, past its first frame;
// with `active` false the objects are switched off.
template <class C>
class World {
public:
    explicit World(int count, bool active = true) {
        for (int i = 0; i < count; ++i) {
            sl::GameObject& o = runtime_.createObject("o");
            o.addComponent<C>();
            o.setActive(active);
        }
        runtime_.frame(kDt);
    }
    sl::Runtime& runtime() { return runtime_; }

private:
    bench::BareRuntime bare_;
    sl::Runtime& runtime_ = bare_.runtime();
};

// Items: components stepped.
void BM_FrameOfIdleComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World<BenchIdle> world(count);
    for (auto _ : state) world.runtime().frame(kDt);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfIdleComponents)->Arg(100)->Arg(1000)->Arg(10000);

// Components without steps, and switched-off components with steps: neither should cost
// anything per frame. Items: components in the world.
void BM_FrameOfSteplessComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World<BenchStepless> world(count);
    for (auto _ : state) world.runtime().frame(kDt);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfSteplessComponents)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FrameOfInactiveComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World<BenchIdle> world(count, false);
    for (auto _ : state) world.runtime().frame(kDt);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfInactiveComponents)->Arg(100)->Arg(1000)->Arg(10000);

// Items: routines resumed.
void BM_FrameOfRoutinesWaitingNextFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World<BenchWaiter> world(count);
    for (auto _ : state) world.runtime().frame(kDt);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfRoutinesWaitingNextFrame)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

namespace {

// Weak references: reading a thousand live targets, copying them, and objects made and
// destroyed (each gets its liveness record). Items: references read or copied, objects made.
void BM_RefGet(benchmark::State& state) {
    World<BenchStepless> world(1000);
    std::vector<sl::Ref<sl::Component>> refs;
    for (sl::Component* c : world.runtime().components()) refs.emplace_back(c);
    for (auto _ : state) {
        int live = 0;
        for (const auto& r : refs) live += r ? 1 : 0;
        benchmark::DoNotOptimize(live);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(refs.size()));
}
BENCHMARK(BM_RefGet);

void BM_RefCopy(benchmark::State& state) {
    World<BenchStepless> world(1000);
    std::vector<sl::Ref<sl::Component>> refs;
    for (sl::Component* c : world.runtime().components()) refs.emplace_back(c);
    std::vector<sl::Ref<sl::Component>> copies(refs.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < refs.size(); ++i) copies[i] = refs[i];
        benchmark::DoNotOptimize(copies.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(refs.size()));
}
BENCHMARK(BM_RefCopy);

void BM_ObjectMadeAndDestroyed(benchmark::State& state) {
    World<BenchStepless> world(0);
    sl::Runtime& rt = world.runtime();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) rt.destroy(rt.createObject("o"));
        rt.frame(kDt);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ObjectMadeAndDestroyed);

// A look-up by class on an object of four components whose last one is sought by its base
// class, as the game asks for a body part or a weapon: /0 the runtime's getComponent (the
// type's remembered answer), /1 the same walk with dynamic_cast for each component. Items:
// look-ups.
class BenchBase : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "BenchBase";
    static void describe(sl::TypeTable<BenchBase>&) {}
};
class BenchLeaf : public BenchBase {
public:
    static constexpr std::string_view kTypeName = "BenchLeaf";
    static void describe(sl::TypeTable<BenchLeaf>&) {}
};

void BM_GetComponentByClass(benchmark::State& state) {
    World<BenchStepless> world(0);
    sl::GameObject& o = world.runtime().createObject("o");
    o.addComponent<BenchStepless>();
    o.addComponent<BenchIdle>();
    o.addComponent<BenchWaiter>();
    o.addComponent<BenchLeaf>();
    const bool rtti = state.range(0) == 1;
    for (auto _ : state) {
        BenchBase* found = nullptr;
        if (rtti) {
            for (const auto& c : o.components())
                if ((found = dynamic_cast<BenchBase*>(c.get()))) break;
        } else {
            found = o.getComponent<BenchBase>();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetComponentByClass)->Arg(0)->Arg(1);

}  // namespace
