#pragma once

#include <string_view>

#include "runtime/core/Object.hpp"
#include "session/bot/BotPlan.hpp"
#include "session/bot/Landmark.hpp"

namespace sl {
class GameObject;
}

namespace game::bot {

// Level 1: the training drills. Each frame it reads the hint panel shown on the tutorial's
// canvas and does what its text asks (walk, look round, walk up to the green jeep, aim, fire,
// tap the health-pack button, jump, walk to the yellow key crate, tap the radar); between
// panels it waits where it is. An enemy that threatens is fought first.
class TutorialPlan : public BotPlan {
public:
    enum class Drill { None, Walk, Look, Jeep, Aim, Fire, Pack, Jump, Crate, Radar };

    static constexpr float kThreatRange = 16.0f;  // a guard this near is dealt with first
    static constexpr float kLookSpeed = 0.5f;     // of the skill's turn rate, looking round

    TutorialPlan();
    PlanStep step(BotBody& body) override;

    // The drill a panel's text asks for; None for a text that asks for nothing it knows.
    static Drill drillFor(std::string_view text);

private:
    // The drill of the panel shown now, None between panels.
    Drill shownDrill(const BotBody& body);
    PlanStep walkUpTo(BotBody& body, Drill drill, Landmark& landmark, float standOff);

    sl::Ref<sl::GameObject> canvas_;  // the tutorial's canvas; its shown children are read
    bool lookedUp_ = false;
    Landmark jeep_;
    Landmark crate_;
    Drill goalFor_ = Drill::None;  // the walk that goal_ was chosen for
    glm::vec3 goal_{0.0f};
};

}  // namespace game::bot
