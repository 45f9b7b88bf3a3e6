// What the bot adds to a level's frame: its act() (sight rays, paths, the fight's choices, the
// input it queues) timed beside the frame it plays, both on the thread's CPU clock, over whole
// levels played from the start at the simulator's 30 frames a second. The counters give each
// side's time and ray casts per frame, and `bot_share`, the bot's time over the frame's.

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <memory>

#include "BenchWorld.hpp"
#include "game/bot/Bot.hpp"
#include "game/bot/BotSkill.hpp"
#include "game/play/GameManager.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/physics/PhysicsWorld.hpp"

namespace {

constexpr float kSimFrame = 1.0f / 30.0f;

std::int64_t cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

class PlayedLevel : public bench::ContentWorld {
public:
    explicit PlayedLevel(int level) : level_(level) { restart(); }

    void restart() {
        store().setInt("level", level_);
        bot_.reset();
        runtime().loadScene("GamePlay");
        runtime().frame(kSimFrame);
        game::bot::BotOptions options;
        options.skill = *game::bot::BotSkill::named("expert");
        options.seed = static_cast<std::uint64_t>(++attempts_);
        bot_ = std::make_unique<game::bot::Bot>(runtime(), options);
    }
    bool ended() {
        const game::GameManager* c = game::GameManager::shared(runtime()).instance.get();
        return c == nullptr || c->isCompleted || c->isOver;
    }
    game::bot::Bot& bot() { return *bot_; }

private:
    int level_;
    int attempts_ = 0;
    std::unique_ptr<game::bot::Bot> bot_;
};

void BM_BotShareOfFrame(benchmark::State& state) {
    PlayedLevel world(static_cast<int>(state.range(0)));
    // What a reading of the clock costs is taken off each side.
    constexpr int kReadings = 1000;
    const std::int64_t start = cpuNow();
    for (int i = 0; i < kReadings; ++i) benchmark::DoNotOptimize(cpuNow());
    const std::int64_t clockCost = (cpuNow() - start) / (kReadings + 1);
    std::int64_t actNs = 0;
    std::int64_t frameNs = 0;
    std::uint64_t botRays = 0;
    std::uint64_t frameRays = 0;
    const sl::PhysicsWorld& physics = sl::PhysicsWorld::of(world.runtime());
    for (auto _ : state) {
        const std::uint64_t r0 = physics.calls().rays;
        const std::int64_t t0 = cpuNow();
        world.bot().act();
        const std::int64_t t1 = cpuNow();
        const std::uint64_t r1 = physics.calls().rays;
        world.runtime().frame(kSimFrame);
        const std::int64_t t2 = cpuNow();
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
