/*
 * Keeps the runtime and options it is given; a step returns early when idle or without an active
 * scene.
 */
#include "game/bot/Bot.hpp"

#include "game/bot/BotPlan.hpp"
#include "runtime/core/Runtime.hpp"

namespace game::bot {

Bot::Bot(sl::Runtime& runtime, BotOptions options) : runtime_(runtime), options_(options) {}

Bot::~Bot() = default;

void Bot::act() {
    if (options_.idle || runtime_.activeScene() == nullptr) return;
}

}  // namespace game::bot
