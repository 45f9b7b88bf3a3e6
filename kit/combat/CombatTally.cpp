/*
 * Sorts combat events by enemy kind and body part. Damage to the player is summed under a kind
 * derived from the attacker's object name, while a hit collider is resolved by climbing its
 * parents to an enemy.
 */
#include "kit/combat/CombatTally.hpp"

#include <algorithm>
#include <cctype>

#include "kit/enemies/BodyPart.hpp"
#include "kit/enemies/Enemy.hpp"
#include "kit/enemies/EnemyBody.hpp"
#include "runtime/core/GameObject.hpp"

namespace kit {

void CombatTally::playerHurt(const sl::GameObject& attacker, float amount) {
    std::string kind = enemyKindOf(attacker);
    auto it =
        std::find_if(damage.begin(), damage.end(), [&](const Damage& d) { return d.kind == kind; });
    // A kind's first hit appends a zero entry, which keeps the list in first-taken order.
    if (it == damage.end()) it = damage.insert(damage.end(), Damage{kind, 0.0f});
    it->amount += amount;
    lastAttacker = std::move(kind);
}

std::optional<HitPart> enemyPartAt(const sl::GameObject& hit) {
    std::optional<HitPart> part;
    for (const sl::GameObject* o = &hit; o; o = o->parent()) {
        // The part nearest the collider wins; this runs before the enemy checks so a BodyPart on
        // the enemy's own object counts.
        if (!part)
            if (const auto* p = o->getComponent<BodyPart>(); p && p->isActiveAndEnabled())
                part = p->part;
        // The first active enemy component ends the climb, dead or alive; disabled ones are passed
        // over.
        if (const auto* body = o->getComponent<EnemyBody>(); body && body->isActiveAndEnabled())
            return body->dead() ? std::nullopt : std::optional(part.value_or(HitPart::Body));
        if (const auto* enemy = o->getComponent<Enemy>(); enemy && enemy->isActiveAndEnabled())
            return enemy->dead() ? std::nullopt : std::optional(part.value_or(HitPart::Body));
    }
    return std::nullopt;
}

std::string enemyKindOf(const sl::GameObject& enemy) {
    std::string kind(enemy.name());
    // "Zombie_12" loses "2", "1" and "_", leaving "Zombie".
    while (!kind.empty() && (std::isdigit(static_cast<unsigned char>(kind.back())) ||
                             kind.back() == ' ' || kind.back() == '_'))
        kind.pop_back();
    for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kind.empty() ? std::string("enemy") : kind;
}

}  // namespace kit
