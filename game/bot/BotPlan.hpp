#pragma once

#include <memory>

namespace game::bot {

// What a level asks of the bot beyond fighting what it sees: the tutorial's drills, a place to
// reach, a bomb to plant, a post to hold. The bot asks its plan each frame what to do.
class BotPlan {
public:
    virtual ~BotPlan() = default;
};

// The plan for level `level` (1 to 25).
std::unique_ptr<BotPlan> planFor(int level);

}  // namespace game::bot
