/*
 * Plays a whole fight in a BotWorld with an expert bot and checks how it ends. Both tests use
 * world seed 7 and bot seed 1, so the idle flag is the only setting that differs between the fight
 * that is lost and the one that is won.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "BotWorld.hpp"
#include "game/bot/Bot.hpp"
#include "game/bot/BotBody.hpp"
#include "game/bot/BotSkill.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/GameObject.hpp"

namespace game::bot_test {
namespace {

bot::BotOptions expert(std::uint64_t seed) {
    bot::BotOptions options;
    options.skill = *bot::BotSkill::named("expert");
    options.seed = seed;
    return options;
}

// Standing idle at the spawn point, the player of a fight is found and shot.
TEST(BotTest, AnIdleBotLosesTheFight) {
    BotWorld world(7);
    bot::BotOptions options = expert(1);
    options.idle = true;
    bot::Bot bot(*world.runtime, options);
    EXPECT_EQ(world.play(&bot, 300.0), Outcome::Lost);
}

TEST(BotTest, TheBotWinsTheFight) {
    BotWorld world(7);
    bot::Bot bot(*world.runtime, expert(1));
    const Outcome o = world.play(&bot, 300.0);
    EXPECT_EQ(o, Outcome::Won) << name(o);
}

}  // namespace
}  // namespace game::bot_test
