#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "session/bot/BotPlan.hpp"
#include "session/bot/Landmark.hpp"

namespace game::bot {

// Level 5: walk onto the bomb site (its beacon, where the dummy bomb stands), which plants the
// bomb; once the dummy is gone, run back the way it came to well beyond the blast and hold
// there, fighting, until the level ends. On the way there and back it shoots a soldier that
// threatens without stopping (nothing forces a stop to end, so none is made).
class BombPlan : public BotPlan {
public:
    static constexpr float kThreatRange = 16.0f;
    static constexpr float kSafeDistance = 14.0f;  // from the site; the blast kills within 8
    static constexpr float kArrived = 0.4f;

    // `site` names the bomb site's object, `dummy` the dummy bomb shown until the plant.
    BombPlan(std::string_view site, std::string_view dummy) : site_(site), dummy_(dummy) {}

    PlanStep step(BotBody& body) override;

private:
    enum class Phase { Plant, Run, Hold };

    glm::vec3 retreat(const BotBody& body) const;

    Landmark site_;
    Landmark dummy_;
    Phase phase_ = Phase::Plant;
    bool started_ = false;
    glm::vec3 start_{0.0f};  // where the bot stood at the start
    bool dummySeen_ = false;
    glm::vec3 runTo_{0.0f};
};

}  // namespace game::bot
