// Frames of the level scene: the HUD, the level controller, the coin counter and one level's
// group (level 7 with its enemy counter and soldier, level 17 with its countdown) around a
// player who neither dies nor wins.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "game/GameTypes.hpp"
#include "game/host_bridge/ScriptedHost.hpp"
#include "game/play/Timers.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class QuietLog : public sl::Log {
public:
    void write(std::string_view) override {}
};

class LevelWorld {
public:
    explicit LevelWorld(int level) {
        game::registerGameTypes();
        auto content = sl::loadContent(STRIKELINE_CONTENT_DIR);
        if (!content) {
            std::fprintf(stderr, "content: %s\n", content.error().c_str());
            std::abort();
        }
        runtime_ = std::make_unique<sl::Runtime>(
            sl::Services{log_, store_, random_, clock_, device_, host_},
            std::move(content.value().catalogue));
        runtime_->setTemplates(std::move(content.value().templates));
        store_.setInt("level", level);
        store_.setInt("grenade", 3);
        runtime_->loadScene("GamePlay");
        for (int i = 0; i < 3; ++i) runtime_->frame(kDt);
        kit::Player* player = kit::Player::instance(*runtime_);
        if (!player) {
            std::fprintf(stderr, "the level did not load\n");
            std::abort();
        }
        player->hitPoints = 1e9f;
        player->TemporaryHealth = 1e9f;
        // A countdown that does not run out while the benchmark runs.
        if (auto* countdown = runtime_->findComponent<game::Timers>()) countdown->timess = 1 << 30;
    }
    sl::Runtime& runtime() { return *runtime_; }

private:
    QuietLog log_;
    sl::MemorySettingsStore store_;
    sl::Random random_;
    sl::ManualWallClock clock_;
    sl::RecordingDevice device_{log_};
    game::ScriptedHost host_;
    std::unique_ptr<sl::Runtime> runtime_;
};

void BM_GamePlayFrame(benchmark::State& state) {
    LevelWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) world.runtime().frame(kDt);
}
BENCHMARK(BM_GamePlayFrame)->Arg(7)->Arg(17);

}  // namespace
