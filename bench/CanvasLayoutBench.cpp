/*
 * Times two parts of the main menu's UI work separately: laying out its canvases, and finding what
 * lies under one point. No frame runs inside either timed loop.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchWorld.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "runtime/ui/HitTest.hpp"

namespace {

// The real "MainMenu" open, as the client lays it out and hit-tests it every frame.
class MainMenu : public bench::ContentWorld {
public:
    MainMenu() { start("MainMenu", 1); }
};

void BM_MainMenuLayout(benchmark::State& state) {
    MainMenu menu;
    // Kept outside the loop so storage grown in one pass can serve the next.
    std::vector<sl::CanvasRect> layout;
    for (auto _ : state) {
        sl::layoutCanvases(menu.runtime(), layout);
        benchmark::DoNotOptimize(layout.data());
    }
    state.counters["rects"] = static_cast<double>(layout.size());
}
BENCHMARK(BM_MainMenuLayout);

void BM_MainMenuHitTest(benchmark::State& state) {
    MainMenu menu;
    std::vector<sl::CanvasRect> layout;
    // Laid out once, untimed, so the loop measures the hit test alone.
    sl::layoutCanvases(menu.runtime(), layout);
    for (auto _ : state) benchmark::DoNotOptimize(sl::hitTest(layout, {640.0f, 360.0f}));
}
BENCHMARK(BM_MainMenuHitTest);

}  // namespace
