/*
 * Runs the bot to one landmark and decides each frame whether a noticed enemy is worth stopping
 * for. The goal is fixed the first time the landmark shows; from then on the HUD timer's number is
 * weighed against the run still ahead.
 */
#include "session/bot/ReachPlan.hpp"

#include <charconv>
#include <glm/geometric.hpp>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/Text.hpp"
#include "session/bot/BotBody.hpp"
#include "session/bot/Threat.hpp"

namespace game::bot {

namespace {

constexpr std::string_view kMissionTimer = "Canvas/GamePlay/MissionTimer";
constexpr float kArrived = 0.4f;

}  // namespace

std::optional<int> ReachPlan::secondsLeft(const BotBody& body) {
    if (!timerLookedUp_) {
        timerLookedUp_ = true;
        if (const sl::GameObject* timer = body.runtime().objectAtPath(kMissionTimer))
            timer_ = timer->getComponent<sl::Text>();
    }
    const sl::Text* text = timer_.get();
    if (!text || !text->gameObject().activeInHierarchy() || text->text.empty()) return std::nullopt;
    int seconds = 0;
    const char* end = text->text.data() + text->text.size();
    const auto [last, error] = std::from_chars(text->text.data(), end, seconds);
    // The whole text must be a number: "1:30" stops at the colon and counts as no reading.
    if (error != std::errc() || last != end) return std::nullopt;
    return seconds;
}

PlanStep ReachPlan::step(BotBody& body) {
    if (!goal_.shown(body)) return {};  // nothing to reach: fight and hunt
    if (!aimed_) {
        aimed_ = true;
        to_ = goal_.approach(body, standOff_);
    }
    PlanStep s = PlanStep::goTo(to_, kArrived, true);
    if (!nearestThreat(body, kThreatRange)) return s;
    s.fight = true;
    const glm::vec3 me = body.position();
    const float away = glm::length(glm::vec2(to_.x - me.x, to_.z - me.z));
    const std::optional<int> left = secondsLeft(body);
    // With 20 units to go the limit is 20 / 5 + 8 = 12: at 13 seconds it holds, at 12 it runs on.
    // Without a reading it holds too.
    if (!left || *left > away / kRunSpeed + kSpareSeconds) s.move = PlanStep::Move::Hold;
    return s;
}

}  // namespace game::bot
