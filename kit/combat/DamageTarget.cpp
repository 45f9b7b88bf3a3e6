/*
 * Keeps the books of a practice target: shots and blasts have separate counters but share the hit
 * points and the total. A shot of 30 and a blast of 50 leave hitPoints at 20 and damageTaken at
 * 80.
 */
#include "kit/combat/DamageTarget.hpp"

namespace kit {

void DamageTarget::ApplyDamage(float amount) {
    ++hits;
    hitPoints -= amount;
    damageTaken += amount;
}

void DamageTarget::ApplyExplosionDamage(float amount) {
    ++explosionHits;
    hitPoints -= amount;
    damageTaken += amount;
}

void DamageTarget::describe(sl::TypeTable<DamageTarget>& t) {
    t.field("hitPoints", &DamageTarget::hitPoints);
    t.field("hits", &DamageTarget::hits);
    t.field("explosionHits", &DamageTarget::explosionHits);
    t.field("damageTaken", &DamageTarget::damageTaken);
    t.operation("ApplyDamage", &DamageTarget::ApplyDamage);
    t.operation("ApplyExplosionDamage", &DamageTarget::ApplyExplosionDamage);
}

}  // namespace kit
