/*
 * Deals its damage once, at creation: a sphere query finds the objects, each is resolved to its
 * damage receiver, and the loss is scaled by that receiver's distance.
 */
#include "kit/weapons/Explosion.hpp"

#include <glm/geometric.hpp>
#include <vector>

#include "kit/combat/Damage.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/physics/PhysicsWorld.hpp"

namespace kit {

void Explosion::onCreate() {
    // Also keeps the division by `radius` below from meeting zero.
    if (radius <= 0.0f) return;
    const glm::vec3 centre = gameObject().transform().worldPosition();
    std::vector<sl::GameObject*> reached;
    sl::PhysicsWorld::of(runtime()).overlapSphere({centre, radius, layerMask, false}, reached);
    // Dealing damage can destroy objects still waiting in the list, so they are held as Refs,
    // which can be tested, instead of raw pointers.
    std::vector<sl::Ref<sl::GameObject>> targets(reached.begin(), reached.end());
    std::vector<const sl::GameObject*> done;
    for (const sl::Ref<sl::GameObject>& target : targets) {
        sl::GameObject* object = target.get();
        if (!object) continue;  // destroyed by an earlier receiver
        // Measured to the object that takes it, as applyExplosionDamage picks it.
        const sl::GameObject* measured = damageReceiver(*object, kApplyExplosionDamage);
        if (!measured) measured = damageReceiver(*object, kApplyDamage);
        if (!measured) continue;
        const float distance = glm::distance(centre, measured->transform().worldPosition());
        // With damage 150 and radius 5, a receiver 2 units away takes 150 * (1 - 0.4) = 90. One
        // whose origin lies at or beyond the radius gets 0 or less and is skipped, even if its
        // collider was reached.
        const float amount = damage * (1.0f - distance / radius);
        if (amount <= 0.0f) continue;
        if (applyExplosionDamage(*object, amount, done)) ++receivers_;
    }
}

void Explosion::describe(sl::TypeTable<Explosion>& t) {
    t.field("radius", &Explosion::radius);
    t.field("damage", &Explosion::damage);
    t.field("layerMask", &Explosion::layerMask);
}

}  // namespace kit
