#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string_view>
#include <vector>

#include "BenchWorld.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/TransformClock.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/HostActivity.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace {

// A runtime over quiet services holding one chain of `depth` objects, each moved, turned and
// scaled a little against its parent.
class Chain {
public:
    explicit Chain(int depth) {
        sl::GameObject* parent = nullptr;
        for (int i = 0; i < depth; ++i) {
            sl::GameObject& o = runtime_.createObject("o", parent);
            o.transform().setLocalPose({1.0f, 0.5f, 0.0f}, sl::eulerRotation({1.0f, 2.0f, 3.0f}),
                                       glm::vec3(1.001f));
            objects_.push_back(&o);
            parent = &o;
        }
    }
    sl::Runtime& runtime() { return runtime_; }
    sl::GameObject& root() { return *objects_.front(); }
    sl::GameObject& leaf() { return *objects_.back(); }
    const std::vector<sl::GameObject*>& objects() const { return objects_; }

private:
    bench::BareRuntime bare_;
    sl::Runtime& runtime_ = bare_.runtime();
    std::vector<sl::GameObject*> objects_;
};

// The leaf's world position when nothing moved since the last read: the per-frame read of
// a follower or a camera.
void BM_WorldPositionOfDeepLeaf(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)));
    const sl::Transform& leaf = chain.leaf().transform();
    for (auto _ : state) benchmark::DoNotOptimize(leaf.worldPosition());
}
BENCHMARK(BM_WorldPositionOfDeepLeaf)->Arg(8)->Arg(64)->Arg(512);

// The same read done without a cache, multiplying the local matrices up the chain: what a
// read cost before world poses were cached.
void BM_WorldPositionOfDeepLeafUncached(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        glm::mat4 m(1.0f);
        for (const sl::GameObject* o = &chain.leaf(); o; o = o->parent())
            m = o->transform().localMatrix() * m;
        benchmark::DoNotOptimize(glm::vec3(m[3]));
    }
}
BENCHMARK(BM_WorldPositionOfDeepLeafUncached)->Arg(8)->Arg(64)->Arg(512);

// The worst case: the root moves before every read, so the whole chain is marked and
// recomputed each time.
void BM_WorldPositionOfDeepLeafAfterRootMoves(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)));
    sl::Transform& root = chain.root().transform();
    const sl::Transform& leaf = chain.leaf().transform();
    float x = 0.0f;
    for (auto _ : state) {
        root.setLocalPosition({x += 1.0f, 0.0f, 0.0f});
        benchmark::DoNotOptimize(leaf.worldPosition());
    }
}
BENCHMARK(BM_WorldPositionOfDeepLeafAfterRootMoves)->Arg(8)->Arg(64)->Arg(512);

// A consumer's sync over every object of the chain when nothing moved: one stamp compare
// each. Items: objects checked.
void BM_ChangeTrackingSyncNothingMoved(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)));
    sl::TransformClock& clock = chain.runtime().transformClock();
    sl::TransformCursor cursor;
    cursor.sync(clock);
    for (auto _ : state) {
        int moved = 0;
        for (const sl::GameObject* o : chain.objects()) moved += cursor.moved(o->transform());
        benchmark::DoNotOptimize(moved);
        cursor.sync(clock);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChangeTrackingSyncNothingMoved)->Arg(512);

}  // namespace
