// Frames per second of the desktop client drawing the real main menu, the kit's yard (a level's
// 3D world with the touch rig) and the busiest levels (level 3's four soldiers, level 25's
// waves of zombies), at 1280 x 720, with the draw calls of a frame and the milliseconds the
// game's own work takes in a frame (the frame less its drawing). It needs a display: under Xvfb
// it measures Mesa's software renderer.
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build-release/bench/sl_client_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "apps/strikeline/ClientView.hpp"
#include "apps/strikeline/KeyBindings.hpp"
#include "apps/strikeline/Window.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/scene/Content.hpp"
#include "session/Boot.hpp"
#include "session/Session.hpp"

namespace {

using namespace sl;

// `level` above 0 is stored as the level to play before the scene loads.
void framesOf(benchmark::State& state, const char* scene, int level = 0) {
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
    if (level > 0) {
        session.value()->store().setInt("level", level);
        session.value()->store().setInt("levelUnlock", level);
    }
    runtime.launch();
    runtime.loadScene(scene);
    while (runtime.activeScene() == nullptr || runtime.activeScene()->name() != scene) {
        (void)view.pumpEvents(runtime, false);
        session.value()->frame(60);
    }
    // Into the level's play, where the enemies move and fight.
    for (int i = 0; i < 120; ++i) {
        (void)view.pumpEvents(runtime, false);
        session.value()->frame(60);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration drawing{}, whole{};
    runtime.setDrawHook([&] {
        const auto start = Clock::now();
        view.draw(runtime, 1.0f / 60.0f);
        drawing += Clock::now() - start;
    });
    long long drawCalls = 0, sceneCalls = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        (void)view.pumpEvents(runtime, false);
        session.value()->frame(60);
        whole += Clock::now() - start;
        drawCalls += view.lastFrame().total();
        sceneCalls += view.lastFrame().sceneDrawCalls;
    }
    runtime.setDrawHook({});
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const auto frames = static_cast<double>(std::max<long long>(1, state.iterations()));
    state.counters["drawCalls"] = static_cast<double>(drawCalls) / frames;
    state.counters["sceneCalls"] = static_cast<double>(sceneCalls) / frames;
    state.counters["gameMs"] =
        std::chrono::duration<double, std::milli>(whole - drawing).count() / frames;
}
void BM_MainMenuFrame(benchmark::State& state) {
    framesOf(state, "MainMenu");
}
void BM_KitYardFrame(benchmark::State& state) {
    framesOf(state, "KitYard");
}
void BM_Level3Frame(benchmark::State& state) {
    framesOf(state, "GamePlay", 3);
}
void BM_Level25Frame(benchmark::State& state) {
    framesOf(state, "GamePlay", 25);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_KitYardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Level3Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Level25Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
