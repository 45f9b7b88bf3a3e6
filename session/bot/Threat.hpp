#pragma once

#include "session/bot/BotBody.hpp"

namespace game::bot {

// The nearest enemy the bot has noticed (in sight for its reaction time) within `range` units:
// one that stands in its way or can shoot it. nullptr when none.
inline const KnownEnemy* nearestThreat(const BotBody& body, float range) {
    const double now = body.now();
    const KnownEnemy* nearest = nullptr;
    for (const KnownEnemy& known : body.enemies()) {
        if (!known.noticed(now) || known.distance > range) continue;
        if (!nearest || known.distance < nearest->distance) nearest = &known;
    }
    return nearest;
}

}  // namespace game::bot
