/*
 * Turns enemy deaths and trigger entries into MissionDone calls on the level's mission script. One
 * component polls its enemy list each frame, the other waits for a trigger entry; both look the
 * script up only when they have something to report.
 */
#include "game/play/MissionEvents.hpp"

#include "game/play/MissionAI.hpp"
#include "kit/enemies/Enemy.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"

namespace game {

namespace {

constexpr std::string_view kPlayerTag = "Player";

}  // namespace

void MissionDoneOnDeath::describe(sl::TypeTable<MissionDoneOnDeath>& t) {
    t.field("enemies", &MissionDoneOnDeath::enemies);
}

void MissionDoneOnDeath::onFirstFrame() {
    reported_.assign(enemies.size(), false);
}

void MissionDoneOnDeath::onFrame() {
    for (std::size_t i = 0; i < enemies.size() && i < reported_.size(); ++i) {
        const kit::Enemy* enemy = enemies[i].get();
        if (reported_[i] || !enemy || !enemy->dead()) continue;
        // The flag goes up before the script is looked up, so an event that finds no script is
        // dropped, not retried.
        reported_[i] = true;
        if (MissionAI* mission = MissionAI::find(runtime(), "MissionDone")) mission->MissionDone();
    }
}

void MissionDoneOnReach::describe(sl::TypeTable<MissionDoneOnReach>& t) {
    (void)t;
}

void MissionDoneOnReach::onTriggerEnter(sl::GameObject& other) {
    if (reported_ || other.tag() != kPlayerTag) return;
    reported_ = true;
    if (MissionAI* mission = MissionAI::find(runtime(), "MissionDone")) mission->MissionDone();
}

}  // namespace game
