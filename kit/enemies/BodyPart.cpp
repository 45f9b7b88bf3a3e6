/*
 * Carries a shot from one collider up to the character that owns it, scaled by the part's
 * multiplier, and turns a killing shot into a single head-shot report. ApplyDamage climbs the
 * parents to the first active character; only the EnemyBody route goes on to headShot, which reads
 * the body's state after the hit.
 */
#include "kit/enemies/BodyPart.hpp"

#include <cmath>
#include <glm/geometric.hpp>

#include "kit/KitHooks.hpp"
#include "kit/enemies/Enemy.hpp"
#include "kit/enemies/EnemyBody.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/AudioSource.hpp"
#include "runtime/platform/Random.hpp"

namespace kit {

void BodyPart::ApplyDamage(float amount) {
    if (!std::isfinite(amount) || amount <= 0.0f) return;
    const float dealt = amount * multiplier;
    for (sl::GameObject* o = &gameObject(); o; o = o->parent()) {
        if (auto* body = o->getComponent<EnemyBody>(); body && body->isActiveAndEnabled()) {
            // A corpse takes no more hits, and reports nothing.
            if (body->dead()) return;
            (void)body->takeHit(dealt);
            // Must follow takeHit: headShot asks whether the body is dead now, and a body dead
            // before this hit has already returned above.
            headShot(*body);
            return;
        }
        // Checked second, so an object with both components gives the shot to its EnemyBody.
        if (auto* enemy = o->getComponent<Enemy>(); enemy && enemy->isActiveAndEnabled()) {
            enemy->ApplyDamage(dealt);
            return;
        }
    }
}

void BodyPart::headShot(const EnemyBody& body) {
    if (headShotSound.name.empty() || reported_ || !body.dead()) return;
    sl::GameObject* attacker = runtime().findWithTag("Player");
    if (!attacker || glm::distance(attacker->transform().worldPosition(),
                                   gameObject().transform().worldPosition()) >= kHeadShotReach)
        return;
    // Set before the draw below, so a report without slow motion uses up the part's one report
    // too.
    reported_ = true;
    sl::AudioSource* sound = getComponent<sl::AudioSource>();
    if (!sound) sound = gameObject().addComponent<sl::AudioSource>();
    sound->PlayOneShot(headShotSound);
    if (runtime().random().value() > slowMotionChance) return;
    if (const auto& badge = kitHooks(runtime()).headShot) badge();
    (void)runtime().sendMessage(*attacker, "StartSlowMotion", {}, false);
}

void BodyPart::describe(sl::TypeTable<BodyPart>& t) {
    t.field("multiplier", &BodyPart::multiplier);
    t.field("part", &BodyPart::part);
    t.field("headShotSound", &BodyPart::headShotSound);
    t.field("slowMotionChance", &BodyPart::slowMotionChance);
    t.operation("ApplyDamage", &BodyPart::ApplyDamage);
}

}  // namespace kit
