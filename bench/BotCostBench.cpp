// What the bot adds to a level's frame: its act() (sight rays, paths, the fight's choices, the
// input it queues) timed beside the frame it plays, both on the thread's CPU clock, over whole
// levels played from the start at the simulator's 30 frames a second. The counters give each
// side's time and ray casts per frame, and `bot_share`, the bot's time over the frame's.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "BotLevelWorld.hpp"
#include "SideBySide.hpp"
#include "runtime/physics/PhysicsWorld.hpp"

namespace {

using bench::threadCpuNanos;

void BM_BotShareOfFrame(benchmark::State& state) {
    bench::BotLevelWorld world(static_cast<int>(state.range(0)));
    const std::int64_t clockCost = bench::threadCpuReadingCost();  // taken off each side
    std::int64_t actNs = 0;
    std::int64_t frameNs = 0;
    std::uint64_t botRays = 0;
    std::uint64_t frameRays = 0;
    const sl::PhysicsWorld& physics = sl::PhysicsWorld::of(world.runtime());
    for (auto _ : state) {
        const std::uint64_t r0 = physics.calls().rays;
        const std::int64_t t0 = threadCpuNanos();
        world.bot().act();
        const std::int64_t t1 = threadCpuNanos();
        const std::uint64_t r1 = physics.calls().rays;
        world.runtime().frame(bench::kSimFrame);
        const std::int64_t t2 = threadCpuNanos();
        botRays += r1 - r0;
        frameRays += physics.calls().rays - r1;
        actNs += t1 - t0 - clockCost;
        frameNs += t2 - t1 - clockCost;
        while (world.host().pendingRewards() > 0) (void)world.host().reward();
        if (world.ended()) {
            state.PauseTiming();
            world.restart();
            state.ResumeTiming();
        }
    }
    const double frames =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["bot_ns"] = static_cast<double>(actNs) / frames;
    state.counters["frame_ns"] = static_cast<double>(frameNs) / frames;
    state.counters["bot_rays"] = static_cast<double>(botRays) / frames;
    state.counters["frame_rays"] = static_cast<double>(frameRays) / frames;
    state.counters["bot_share"] =
        frameNs > 0 ? static_cast<double>(actNs) / static_cast<double>(frameNs) : 0.0;
}
// A fight of eight soldiers, and the longest zombie countdown.
BENCHMARK(BM_BotShareOfFrame)->Arg(16)->Arg(25);

}  // namespace
