/*
 * Gives every level number the same plain plan, owned by the caller.
 */
#include "game/bot/BotPlan.hpp"

namespace game::bot {

std::unique_ptr<BotPlan> planFor(int /*level*/) {
    return std::make_unique<BotPlan>();
}

}  // namespace game::bot
