// Frames per second of the desktop client drawing the real main menu, and the kit's yard (a
// level's 3D world with the touch rig), at 1280 x 720, with the draw calls of a frame. It needs a
// display: under Xvfb it measures Mesa's software renderer.
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build-release/bench/sl_client_bench
#include <benchmark/benchmark.h>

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

void framesOf(benchmark::State& state, const char* scene) {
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
    runtime.launch();
    runtime.loadScene(scene);
    while (runtime.activeScene() == nullptr || runtime.activeScene()->name() != scene) {
        (void)view.pumpEvents(runtime, false);
        session.value()->frame(60);
    }
    runtime.setDrawHook([&] { view.draw(runtime, 1.0f / 60.0f); });
    long long drawCalls = 0;
    for (auto _ : state) {
        (void)view.pumpEvents(runtime, false);
        session.value()->frame(60);
        drawCalls += view.lastFrame().total();
    }
    runtime.setDrawHook({});
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = static_cast<double>(drawCalls) /
                                  static_cast<double>(std::max<long long>(1, state.iterations()));
}
void BM_MainMenuFrame(benchmark::State& state) {
    framesOf(state, "MainMenu");
}
void BM_KitYardFrame(benchmark::State& state) {
    framesOf(state, "KitYard");
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_KitYardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
