#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "BenchWorld.hpp"
#include "game/GameTypes.hpp"
#include "game/host_bridge/ScriptedHost.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/MemorySettingsStore.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "runtime/ui/HitTest.hpp"

namespace {

using bench::QuietLog;

// The real "MainMenu" open, as the client lays it out and hit-tests it every frame.
class MainMenu {
public:
    MainMenu() {
        game::registerGameTypes();
        auto content = sl::loadContent(sl::defaultContentDir());
        if (!content) {
            std::fprintf(stderr, "%s\n", content.error().c_str());
            return;
        }
        runtime_ = std::make_unique<sl::Runtime>(
            sl::Services{log_, store_, random_, clock_, device_, host_},
            std::move(content.value().catalogue));
        runtime_->loadScene("MainMenu");
        runtime_->frame(1.0f / 60.0f);
    }
    sl::Runtime* runtime() { return runtime_.get(); }

private:
    QuietLog log_;
    sl::MemorySettingsStore store_;
    sl::Random random_{0};
    sl::ManualWallClock clock_;
    sl::RecordingDevice device_{log_};
    game::ScriptedHost host_;
    std::unique_ptr<sl::Runtime> runtime_;
};

void BM_MainMenuLayout(benchmark::State& state) {
    MainMenu menu;
    if (!menu.runtime()) return state.SkipWithError("no content");
    std::vector<sl::CanvasRect> layout;
    for (auto _ : state) {
        sl::layoutCanvases(*menu.runtime(), layout);
        benchmark::DoNotOptimize(layout.data());
    }
    state.counters["rects"] = static_cast<double>(layout.size());
}
BENCHMARK(BM_MainMenuLayout);

void BM_MainMenuHitTest(benchmark::State& state) {
    MainMenu menu;
    if (!menu.runtime()) return state.SkipWithError("no content");
    std::vector<sl::CanvasRect> layout;
    sl::layoutCanvases(*menu.runtime(), layout);
    for (auto _ : state) benchmark::DoNotOptimize(sl::hitTest(layout, {640.0f, 360.0f}));
}
BENCHMARK(BM_MainMenuHitTest);

}  // namespace
