/*
 * Chooses the plan for a level by its number and builds a new one on each call, which the caller
 * then owns.
 */
#include "session/bot/BotPlan.hpp"

#include "session/bot/BombPlan.hpp"
#include "session/bot/LookoutPlan.hpp"
#include "session/bot/ReachPlan.hpp"
#include "session/bot/TutorialPlan.hpp"

namespace game::bot {

namespace {

constexpr float kCarStandOff = 2.0f;  // the car is solid: stop beside it, inside its trigger

}  // namespace

std::unique_ptr<BotPlan> planFor(int level) {
    switch (level) {
        case 1:
            return std::make_unique<TutorialPlan>();
        case 2:
            return std::make_unique<ReachPlan>("Levels/Level02/SpecialCar", kCarStandOff);
        case 3:
            return std::make_unique<LookoutPlan>();
        case 4:
            return std::make_unique<ReachPlan>("Levels/Level04/Objective", 0.0f);
        case 5:
            return std::make_unique<BombPlan>("Levels/Level05/PlantSite",
                                              "Levels/Level05/_Time_Bomb");
        // Numbers without a case of their own land here, even ones outside 1 to 25, so the caller
        // gets a working plan and not null.
        default:
            return std::make_unique<BotPlan>();  // fight and hunt
    }
}

}  // namespace game::bot
