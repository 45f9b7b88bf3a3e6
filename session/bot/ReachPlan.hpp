#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <string_view>

#include "runtime/core/Object.hpp"
#include "session/bot/BotPlan.hpp"
#include "session/bot/Landmark.hpp"

namespace sl {
class Text;
}

namespace game::bot {

// A level won by getting somewhere before the HUD's mission timer runs out: level 2's yellow
// car, level 4's green objective. It runs there along the mesh and fights only the soldiers
// that stand in the way or can shoot it; with time to spare it stops to fight them, else it
// shoots on the run.
class ReachPlan : public BotPlan {
public:
    static constexpr float kThreatRange = 16.0f;  // a soldier shoots from 14 units
    static constexpr float kSpareSeconds = 8.0f;  // stop to fight only with this much time over
    static constexpr float kRunSpeed = 5.0f;      // what a run covers, detours included; units/s

    // `goal` names the landmark's object; `standOff` how far short of its middle to stop (the
    // special car is solid; the objective is walked into).
    ReachPlan(std::string_view goal, float standOff) : goal_(goal), standOff_(standOff) {}

    PlanStep step(BotBody& body) override;

private:
    // The whole seconds the HUD's mission timer shows; none while it shows no number.
    std::optional<int> secondsLeft(const BotBody& body);

    Landmark goal_;
    float standOff_;
    bool aimed_ = false;  // `to_` is chosen
    bool timerLookedUp_ = false;
    sl::Ref<sl::Text> timer_;
    glm::vec3 to_{0.0f};
};

}  // namespace game::bot
