// Frames per second of the desktop client drawing the real main menu, the kit's yard (a level's
// 3D world with the touch rig) and the busiest levels (level 25's zombie waves, level 3's four
// soldiers) at 1280 x 720, with the draw calls of a frame and the game thread's own share of it
// (the frame less its drawing). It needs a display: under Xvfb it measures Mesa's software
// renderer.
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build-release/bench/sl_client_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "apps/strikeline/ClientView.hpp"
#include "apps/strikeline/KeyBindings.hpp"
#include "apps/strikeline/Window.hpp"
#include "game/flow/SceneNames.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "session/Boot.hpp"
#include "session/Session.hpp"

namespace {

using namespace sl;
using Clock = std::chrono::steady_clock;

// `scene` from a fresh store, with `level` as the stored level when given; `warmUp` frames of
// play run before the measured ones (a level's enemies close in on the idle player).
void framesOf(benchmark::State& state, std::string_view scene, std::optional<int> level = {},
              int warmUp = 0) {
    auto content = sl::session::loadGameContent(STRIKELINE_CONTENT_DIR);
    if (!content) return state.SkipWithError(content.error().c_str());
    // One window for the whole run: the benchmark library calls this more than once.
    static Result<std::unique_ptr<client::Window>> window =
        client::Window::open({1280, 720, false, false});
    if (!window) return state.SkipWithError(("needs a display: " + window.error()).c_str());
    auto session = session::Session::open(content.value(), std::nullopt, nullptr);
    if (!session) return state.SkipWithError(session.error().c_str());
    Runtime& runtime = session.value()->runtime();
    CaptureLog log;
    client::KeyBindings bindings(session.value()->store(), log);
    // Touch mode: the rig is drawn, as on a phone (the heavier picture).
    client::ClientView view(*window.value(), log, bindings, nullptr, nullptr,
                            client::ViewSettings{client::InputMode::Touch, false});
    if (level) {
        session.value()->store().setInt(game::keys::kLevelUnlock, *level);
        session.value()->store().setInt(game::keys::kLevel, *level);
    } else {
        runtime.launch();
    }
    runtime.loadScene(scene);
    while (runtime.activeScene() == nullptr || runtime.activeScene()->name() != scene) {
        (void)view.pumpEvents(runtime, false);
        session.value()->frame(60);
    }
    Clock::duration drawing{};
    runtime.setDrawHook([&] {
        const auto start = Clock::now();
        view.draw(runtime, 1.0f / 60.0f);
        drawing += Clock::now() - start;
    });
    for (int i = 0; i < warmUp; ++i) {
        (void)view.pumpEvents(runtime, false);
        session.value()->frame(60);
    }
    drawing = {};
    long long drawCalls = 0;
    Clock::duration total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        (void)view.pumpEvents(runtime, false);
        session.value()->frame(60);
        total += Clock::now() - start;
        drawCalls += view.lastFrame().total();
    }
    runtime.setDrawHook({});
    const double frames =
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = static_cast<double>(drawCalls) / frames;
    state.counters["gameMs"] =
        std::chrono::duration<double, std::milli>(total - drawing).count() / frames;
}
void BM_MainMenuFrame(benchmark::State& state) {
    framesOf(state, "MainMenu");
}
void BM_KitYardFrame(benchmark::State& state) {
    framesOf(state, "KitYard");
}
// Level 25 keeps its batch of zombies in play; two seconds in, they are on their way.
void BM_ZombieWavesFrame(benchmark::State& state) {
    framesOf(state, game::scenes::kGamePlay, 25, 120);
}
// Level 3's four soldiers, on guard around the yard.
void BM_FourSoldiersFrame(benchmark::State& state) {
    framesOf(state, game::scenes::kGamePlay, 3, 120);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_KitYardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ZombieWavesFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_FourSoldiersFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
