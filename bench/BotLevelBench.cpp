// Frames of the levels played by the bot, headless at the simulator's 30 frames a second: each
// level from its start until it is won or lost, then again from the start.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchWorld.hpp"
#include "game/bot/Bot.hpp"
#include "game/bot/BotSkill.hpp"
#include "game/play/GameManager.hpp"
#include "runtime/core/Runtime.hpp"

namespace {

constexpr float kSimFrame = 1.0f / 30.0f;

// A level of "GamePlay" with the bot at the controls and a host that pays every video.
class BotLevelWorld : public bench::ContentWorld {
public:
    explicit BotLevelWorld(int level) : level_(level) { restart(); }

    // The level from its start, with a fresh bot.
    void restart() {
        store().setInt("level", level_);
        store().setInt("levelUnlock", 25);
        bot_.reset();
        runtime().loadScene("GamePlay");
        runtime().frame(kSimFrame);
        game::bot::BotOptions options;
        options.skill = *game::bot::BotSkill::named("expert");
        options.seed = static_cast<std::uint64_t>(++attempts_);
        bot_ = std::make_unique<game::bot::Bot>(runtime(), options);
    }

    // One frame of play: the bot's input, the frame, the host's answers.
    void frame() {
        bot_->act();
        runtime().frame(kSimFrame);
        while (host().pendingRewards() > 0) (void)host().reward();
    }

    bool ended() {
        const game::GameManager* c = game::GameManager::shared(runtime()).instance.get();
        return c == nullptr || c->isCompleted || c->isOver;
    }

    int attempts() const { return attempts_; }

private:
    int level_;
    int attempts_ = 0;
    std::unique_ptr<game::bot::Bot> bot_;
};

void BM_BotLevelFrame(benchmark::State& state) {
    BotLevelWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.frame();
        if (world.ended()) {
            state.PauseTiming();
            world.restart();
            state.ResumeTiming();
        }
    }
    state.counters["attempts"] = world.attempts();
}
BENCHMARK(BM_BotLevelFrame)->DenseRange(1, 25);

}  // namespace
