// Frames of the level scene: the HUD, the level controller, the coin counter and one level's
// group (level 7 with its enemy counter and soldier, level 17 with its countdown) around a
// player who neither dies nor wins.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "BenchWorld.hpp"
#include "game/play/Timers.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/input/KeyNames.hpp"

namespace {

using bench::kDt;

class LevelWorld : public bench::ContentWorld {
public:
    explicit LevelWorld(int level) {
        store().setInt("level", level);
        store().setInt("grenade", 3);
        start("GamePlay", 3);
        kit::Player* player = kit::Player::instance(runtime());
        if (!player) std::abort();  // a level without its player measures nothing
        player->hitPoints = 1e9f;
        player->TemporaryHealth = 1e9f;
        // A countdown that does not run out while the benchmark runs.
        if (auto* countdown = runtime().findComponent<game::Timers>()) countdown->timess = 1 << 30;
    }
};

void BM_GamePlayFrame(benchmark::State& state) {
    LevelWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) world.runtime().frame(kDt);
}
BENCHMARK(BM_GamePlayFrame)->Arg(7)->Arg(17);

// A restart of the level scene: the frame that tears the scene of level 3 down and builds it
// again from the content's parsed files, and its first frame. Items: restarts.
void BM_GamePlayRestart(benchmark::State& state) {
    LevelWorld world(3);
    sl::Runtime& rt = world.runtime();
    for (auto _ : state) {
        rt.loadScene("GamePlay");
        rt.frame(kDt);
        rt.frame(kDt);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GamePlayRestart)->Unit(benchmark::kMicrosecond);

}  // namespace

// Key names that move on when told to, as a front end's bindings do at a rebind.
class BenchKeyNames : public sl::KeyNames {
public:
    std::string keyName(std::string_view) const override { return revision_ % 2 ? "J" : ""; }
    unsigned revision() const override { return revision_; }
    void rebind() { ++revision_; }

private:
    unsigned revision_ = 0;
};

// A frame of level 1 played by mouse and keyboard, its first hint naming the bound keys:
// with the bindings left alone (0), and with a rebind before every frame (1).
void BM_TutorialHintFrame(benchmark::State& state) {
    LevelWorld world(1);
    sl::Runtime& rt = world.runtime();
    BenchKeyNames names;
    rt.input().setMouseAndKeyboard(true);
    rt.input().setKeyNames(&names);
    const bool rebinding = state.range(0) != 0;
    for (auto _ : state) {
        if (rebinding) names.rebind();
        rt.frame(kDt);
    }
    rt.input().setKeyNames(nullptr);
}
BENCHMARK(BM_TutorialHintFrame)->Arg(0)->Arg(1);
