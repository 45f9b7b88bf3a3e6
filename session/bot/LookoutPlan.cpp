#include "session/bot/LookoutPlan.hpp"

#include <glm/geometric.hpp>

#include "session/bot/BotBody.hpp"

namespace game::bot {

namespace {

constexpr float kLookTolerance = 3.0f;  // degrees

PlanStep facing() {
    PlanStep s;
    s.move = PlanStep::Move::None;
    s.turnView = false;
    return s;
}

}  // namespace

PlanStep LookoutPlan::step(BotBody& body) {
    PlanStep hold;
    hold.move = PlanStep::Move::Hold;
    const double now = body.now();
    for (const KnownEnemy& known : body.enemies())
        if (known.noticed(now)) return hold;  // the fight aims and shoots
    // One in sight but not yet noticed: keep it in view.
    for (const KnownEnemy& known : body.enemies()) {
        if (!known.inSight || known.down) continue;
        (void)body.lookAt(known.chest, kLookTolerance);
        return facing();
    }
    // Nobody in sight: face the nearest dot on the radar, where a soldier walks.
    const glm::vec3 me = body.position();
    const glm::vec3* nearest = nullptr;
    float best = 0.0f;
    for (const glm::vec3& dot : body.radar()) {
        const float d = glm::length(glm::vec2(dot.x - me.x, dot.z - me.z));
        if (!nearest || d < best) nearest = &dot, best = d;
    }
    if (!nearest) return hold;
    (void)body.lookAt(glm::vec3(nearest->x, body.eye().y, nearest->z), kLookTolerance);
    return facing();
}

}  // namespace game::bot
