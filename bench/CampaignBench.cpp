// The whole campaign as strikeline-sim plays it, on one core: all 25 levels from a fresh
// profile, the bot playing, the host paying and the shop buying by the default policy. The
// figure is simulated seconds per second of CPU time. /0 reads the navigation meshes the build
// baked, as every run does by default; /1 builds every level's mesh, as a run without the
// bake (a changed content) does.

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <optional>

#include "runtime/navigation/NavMeshCache.hpp"
#include "runtime/scene/Content.hpp"
#include "session/Boot.hpp"
#include "session/Session.hpp"
#include "session/bot/BotSkill.hpp"
#include "session/sim/Campaign.hpp"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_CampaignSimulation(benchmark::State& state) {
    auto content = sl::session::loadGameContent(STRIKELINE_CONTENT_DIR);
    if (!content) {
        state.SkipWithError(content.error().c_str());
        return;
    }
    const bool baked = state.range(0) == 0;
    double simulated = 0.0;
    double cpu = 0.0;
    int won = 0;
    std::uint64_t seed = 0;
    for (auto _ : state) {
        auto session = sl::session::Session::open(content.value(), std::nullopt, nullptr, ++seed);
        if (!session) {
            state.SkipWithError(session.error().c_str());
            return;
        }
        if (!baked) sl::NavMeshCache::of(session.value()->runtime()).folder.clear();
        sl::sim::CampaignOptions options;
        options.setup.seed = seed;
        options.skill = *game::bot::BotSkill::named(options.setup.skill);
        sl::sim::Campaign campaign(*session.value(), options);
        const double start = cpuSeconds();
        auto report = campaign.run();
        cpu += cpuSeconds() - start;
        if (report.aborted()) {
            state.SkipWithError(report.error.c_str());
            return;
        }
        simulated += report.simulatedSeconds;
        won += report.won();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["simulated_s"] = simulated / runs;
    state.counters["levels_won"] = won / runs;
    state.counters["realtime_x"] = cpu > 0.0 ? simulated / cpu : 0.0;
}
BENCHMARK(BM_CampaignSimulation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
