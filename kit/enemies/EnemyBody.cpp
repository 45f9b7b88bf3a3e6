/*
 * Takes hits off the body's hit points and plays out its death. takeHit counts and rewards a kill
 * at once, while onFrame goes by the hit points alone, so it acts on a death however it came. The
 * delay before removal runs as a routine beside the frames.
 */
#include "kit/enemies/EnemyBody.hpp"

#include <cmath>

#include "kit/KitHooks.hpp"
#include "kit/combat/CombatTally.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "kit/enemies/Remains.hpp"
#include "kit/minimap/MinimapMarker.hpp"
#include "runtime/core/Runtime.hpp"

namespace kit {

bool EnemyBody::takeHit(float amount) {
    if (dead() || !std::isfinite(amount) || amount <= 0.0f) return false;
    hitPoints -= amount;
    // The brain is alerted before the death check, so a fatal hit alerts it too; its Kill follows
    // from onFrame.
    if (EnemyAI* ai = getComponent<EnemyAI>()) ai->Alert();
    if (!dead()) return false;
    ++combatTally(runtime()).kills;
    if (const auto& reward = kitHooks(runtime()).killReward) reward();
    return true;
}

void EnemyBody::onFrame() {
    if (!dead()) return;
    if (const auto& died = kitHooks(runtime()).spawnerZombieDied) died();
    if (MinimapMarker* m = marker.get()) runtime().destroy(*m);
    // What stands above repeats on each dead frame; what follows must run once, or every frame
    // would start another removal.
    if (laidDown_) return;
    laidDown_ = true;
    if (EnemyAI* ai = getComponent<EnemyAI>()) ai->Kill();
    layBodyDown(gameObject());
    startRoutine("removeBody", removeBody());
}

sl::Routine EnemyBody::removeBody() {
    co_await sl::seconds(bodySeconds);
    runtime().destroy(gameObject());
}

void EnemyBody::describe(sl::TypeTable<EnemyBody>& t) {
    t.field("hitPoints", &EnemyBody::hitPoints);
    t.field("bodySeconds", &EnemyBody::bodySeconds);
    t.field("marker", &EnemyBody::marker);
    t.operation("ApplyDamage", &EnemyBody::ApplyDamage);
    t.operation("ApplyExplosionDamage", &EnemyBody::ApplyExplosionDamage);
}

}  // namespace kit
