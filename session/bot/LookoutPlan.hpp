#pragma once

#include "session/bot/BotPlan.hpp"

namespace game::bot {

// Level 3: the movement stick is hidden, so the bot never walks. It holds the lookout, turns
// toward the nearest dot on the radar while no soldier is in sight, and shoots each one it
// notices.
class LookoutPlan : public BotPlan {
public:
    PlanStep step(BotBody& body) override;
};

}  // namespace game::bot
