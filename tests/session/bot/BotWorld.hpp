// One level of the real "GamePlay" scene played by the bot, headless, with a scripted host that
// pays every rewarded video it is asked for.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/play/GameManager.hpp"
#include "runtime/scene/Content.hpp"
#include "session/bot/Bot.hpp"
#include "tests/game/ScreenWorld.hpp"

namespace game::bot_test {

using screen_test::RecordingStore;

enum class Outcome { Playing, Won, Lost };

inline const char* name(Outcome o) {
    return o == Outcome::Won ? "won" : o == Outcome::Lost ? "lost" : "playing";
}

struct BotWorld {
    static constexpr float kFrame = 1.0f / 30.0f;
    sl::CaptureLog log;
    RecordingStore store;
    sl::Random random{0};
    sl::ManualWallClock clock{screen_test::kNewYear2026};
    sl::RecordingDevice device{log};
    ScriptedHost host;
    sl::SceneCatalogue scenes;
    std::unique_ptr<sl::Runtime> runtime;
    bool payVideos = true;  // the host reports each video watched

    // The content's "GamePlay" scene on level `level`, from a fresh store; `seed` seeds the
    // runtime's random draws (enemies' aim, the guns' spread).
    explicit BotWorld(int level, std::uint64_t seed = 1) : random(seed) {
        const sl::Content content = screen_test::shippedContent();
        scenes = screen_test::gamePlayScenes(content);
        runtime = sl::session::bootGame(sl::Services{log, store, random, clock, device, host},
                                        content, scenes);
        store.setInt("level", level);
        runtime->launch();
        runtime->frame(kFrame);
    }

    GameManager* controller() const { return GameManager::shared(*runtime).instance.get(); }

    Outcome outcome() const {
        const GameManager* c = controller();
        if (!c) return Outcome::Playing;
        if (c->isCompleted) return Outcome::Won;
        if (c->isOver) return Outcome::Lost;
        return Outcome::Playing;
    }

    // One frame: the bot's input, the frame, the host's answers.
    void frame(bot::Bot* bot) {
        if (bot) bot->act();
        runtime->frame(kFrame);
        if (payVideos)
            while (host.pendingRewards() > 0) (void)host.reward();
    }

    // Plays until the level ends or `seconds` of unscaled time pass.
    Outcome play(bot::Bot* bot, double seconds) {
        const double end = runtime->time().unscaledTime + seconds;
        while (runtime->time().unscaledTime < end) {
            frame(bot);
            if (const Outcome o = outcome(); o != Outcome::Playing) return o;
        }
        return Outcome::Playing;
    }
};

}  // namespace game::bot_test
