/*
 * Turns damage into one death and carries out what follows from it. ApplyDamage and the per-frame
 * check both lead to die(), and dead_ lets only the first through. die() tells the tally and the
 * hooks, stops the marker, AI and colliders, then leaves removeBody to destroy the object after a
 * delay.
 */
#include "kit/enemies/Enemy.hpp"

#include <cmath>

#include "kit/KitHooks.hpp"
#include "kit/combat/CombatTally.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "kit/enemies/Remains.hpp"
#include "kit/minimap/MinimapMarker.hpp"
#include "runtime/core/FieldRange.hpp"
#include "runtime/core/Runtime.hpp"

namespace kit {

void Enemy::ApplyDamage(float amount) {
    if (dead_ || !std::isfinite(amount) || amount <= 0.0f) return;
    health -= amount;
    // The hit that kills alerts the AI too; die() comes after, so its Kill() has the last word.
    if (EnemyAI* ai = getComponent<EnemyAI>()) ai->Alert();
    if (health <= 0.0f) die();
}

// Health set to 0 from outside (a script, a rule) is a death too.
void Enemy::onFrame() {
    if (!dead_ && health <= 0.0f) die();
}

void Enemy::die() {
    // Set first: a hook below that damages this enemy again finds it dead and cannot start a
    // second death.
    dead_ = true;
    ++combatTally(runtime()).kills;
    const KitHooks& hooks = kitHooks(runtime());
    // A spawner zombie without a spawnerZombieDied hook reports nothing here; it does not fall
    // through to countedEnemyDied.
    if (IsTdm) {
        if (hooks.spawnerZombieDied) hooks.spawnerZombieDied();
    } else if (hooks.countedEnemyDied) {
        hooks.countedEnemyDied();
    }
    if (hooks.killReward) hooks.killReward();

    if (MinimapMarker* m = marker.get()) runtime().destroy(*m);
    if (EnemyAI* ai = getComponent<EnemyAI>()) ai->Kill();
    layBodyDown(gameObject());
    if (hooks.deathLeavesMarks && hooks.deathLeavesMarks()) {
        const glm::vec3 at = gameObject().transform().worldPosition();
        if (!Smoke.name.empty()) (void)runtime().instantiateAt(Smoke, at);
        if (!ObjectToInstantiate.name.empty())
            (void)runtime().instantiateAt(ObjectToInstantiate, at);
    }
    // The routine outlives the switch-off below: only the object's end stops it.
    startRoutine("removeBody", removeBody());
    setEnabled(false);
}

sl::Routine Enemy::removeBody() {
    co_await sl::seconds(kBodySeconds);
    runtime().destroy(gameObject());
}

namespace {

// What a designer may give each number: the shipped enemies have 80 to 100.
constexpr sl::FieldRange<Enemy> kEnemyRanges[] = {
    {"health", &Enemy::health, sl::Bounds::positive(1000000)},
};

}  // namespace

std::string Enemy::validate() const {
    return sl::outOfRange(*this, kEnemyRanges);
}

void Enemy::describe(sl::TypeTable<Enemy>& t) {
    t.field("health", &Enemy::health);
    t.field("IsTdm", &Enemy::IsTdm);
    t.fields<sl::TemplateRef>(
        {{"Smoke", &Enemy::Smoke}, {"ObjectToInstantiate", &Enemy::ObjectToInstantiate}});
    t.field("marker", &Enemy::marker);
    // Damage.hpp finds its receivers by these two names, so they must stay equal to kApplyDamage
    // and kApplyExplosionDamage.
    t.operation("ApplyDamage", &Enemy::ApplyDamage);
    t.operation("ApplyExplosionDamage", &Enemy::ApplyExplosionDamage);
    t.validate([](const Enemy& e) { return e.validate(); });
}

}  // namespace kit
