// A level of "GamePlay" played by the bot, headless at the simulator's 30 frames a second,
// for the benchmarks of levels with the bot at the controls.
#pragma once

#include <cstdint>
#include <memory>

#include "BenchWorld.hpp"
#include "game/play/GameManager.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/navigation/NavMesh.hpp"
#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "session/bot/Bot.hpp"
#include "session/bot/BotSkill.hpp"

namespace bench {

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
        if (const sl::NavMesh* m = mesh()) pathsBefore_ += m->pathQueries();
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
    game::bot::Bot& bot() { return *bot_; }

    // What the engine has been asked so far: physics queries, steps and moves, and paths on
    // the level's mesh (counted afresh for each attempt's mesh).
    struct Work {
        sl::PhysicsWorld::Calls physics;
        std::uint64_t paths = 0;
    };
    Work work() {
        Work w{sl::PhysicsWorld::of(runtime()).calls(), pathsBefore_};
        if (const sl::NavMesh* m = mesh()) w.paths += m->pathQueries();
        return w;
    }

private:
    const sl::NavMesh* mesh() {
        const auto* surface = runtime().findComponent<sl::NavMeshSurface>();
        return surface ? surface->mesh() : nullptr;
    }

    int level_;
    int attempts_ = 0;
    std::unique_ptr<game::bot::Bot> bot_;
    std::uint64_t pathsBefore_ = 0;  // on the meshes of earlier attempts
};

}  // namespace bench
