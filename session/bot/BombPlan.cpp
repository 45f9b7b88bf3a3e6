/*
 * Drives a one-way sequence of planting, running and holding, one step per call. The phase changes
 * on what is seen: the dummy must have been shown once and then be gone before the run starts. The
 * retreat point is worked out once, at that moment, from the position saved on the first call.
 */
#include "session/bot/BombPlan.hpp"

#include <glm/geometric.hpp>

#include "session/bot/BotBody.hpp"
#include "session/bot/Threat.hpp"

namespace game::bot {

namespace {

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

glm::vec3 BombPlan::retreat(const BotBody& body) const {
    // With a start 20 from the site the bot returns there; with one 6 away it aims 16 out along
    // the same line, moved to walkable ground.
    const glm::vec3& site = site_.position();
    // Back the way it came, or as far again along that line when it started close by.
    if (flatDistance(start_, site) >= kSafeDistance + 1.0f) return start_;
    glm::vec3 away(start_.x - site.x, 0.0f, start_.z - site.z);
    const float length = glm::length(away);
    away = length > 1e-3f ? away / length : glm::vec3(0.0f, 0.0f, -1.0f);
    return body.walkable(site + away * (kSafeDistance + 2.0f), 4.0f);
}

PlanStep BombPlan::step(BotBody& body) {
    if (!started_) {
        started_ = true;
        start_ = body.position();
    }
    if (!site_.shown(body)) return {};  // no site to walk to: fight and hunt
    const bool dummyShown = dummy_.shown(body);
    dummySeen_ = dummySeen_ || dummyShown;
    if (phase_ == Phase::Plant && dummySeen_ && !dummyShown) {
        phase_ = Phase::Run;
        runTo_ = retreat(body);
    }
    const bool threatened = nearestThreat(body, kThreatRange) != nullptr;
    PlanStep s;
    switch (phase_) {
        case Phase::Plant:
            s = PlanStep::goTo(site_.position(), kArrived, true);
            s.fight = threatened;
            break;
        case Phase::Run:
            // Both tests must pass, since a retreat point moved onto the mesh may lie nearer than
            // the safe distance.
            if (flatDistance(body.position(), site_.position()) >= kSafeDistance &&
                flatDistance(body.position(), runTo_) < 2.0f) {
                phase_ = Phase::Hold;
                s.move = PlanStep::Move::Hold;
                break;
            }
            s = PlanStep::goTo(runTo_, kArrived, true);
            s.fight = threatened;
            break;
        case Phase::Hold:
            s.move = PlanStep::Move::Hold;
            break;
    }
    return s;
}

}  // namespace game::bot
