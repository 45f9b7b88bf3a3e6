#pragma once

#include <glm/vec3.hpp>
#include <memory>

namespace game::bot {

class BotBody;

// What a level's plan asks of the bot for the rest of one frame; the fight (FightPlan)
// carries it out after the plan's own step.
struct PlanStep {
    enum class Move {
        Hunt,  // seek the enemies: where they were last seen, or the radar's dots; else scan
        Hold,  // stay put, scanning round for enemies
        GoTo,  // walk to `goal` along the mesh (fighting on the way when `fight`)
        None,  // the plan moves the body itself this frame: the fight neither walks nor scans
    };
    Move move = Move::Hunt;
    glm::vec3 goal{0.0f};  // GoTo: where to
    float within = 0.6f;   // GoTo: close enough, world units
    bool run = false;      // GoTo: hold Run on the way
    bool fight = true;     // aim at and shoot the enemies noticed (and back off from zombies)
    bool turnView = true;  // the fight may turn the view; false: the plan turns it itself
    bool useItems = true;  // reload, change guns, throw grenades, use health packs

    // A walk to `goal`, close enough within `within`, with the fight off.
    static PlanStep goTo(const glm::vec3& goal, float within, bool run) {
        PlanStep s;
        s.move = Move::GoTo;
        s.goal = goal;
        s.within = within;
        s.run = run;
        s.fight = false;
        return s;
    }
};

// What a level asks of the bot beyond fighting what it sees: the tutorial's drills, a place to
// reach, a bomb to plant, a post to hold. The bot makes a fresh plan each time its level
// starts or restarts and asks it every frame the game runs (not while time stands for a panel
// or an offer, and not once the player is dead).
class BotPlan {
public:
    virtual ~BotPlan() = default;
    // Called after the body has looked round and before the fight. The plan may use the body's
    // hands itself (tap a key, look round, press a canvas control) and returns what the fight
    // does with the rest of the frame. The default: fight and hunt.
    virtual PlanStep step(BotBody& /*body*/) { return {}; }
};

// The plan for level `level` (1 to 25).
std::unique_ptr<BotPlan> planFor(int level);

}  // namespace game::bot
