#pragma once

#include "runtime/core/Component.hpp"

namespace kit {

// A practice target: takes shots and blasts (Damage.hpp) on its object's colliders and keeps
// count of them. It never dies: `hitPoints` may run below 0.
class DamageTarget : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "DamageTarget";

    float hitPoints = 100.0f;
    int hits = 0;              // shots taken
    int explosionHits = 0;     // blasts taken
    float damageTaken = 0.0f;  // in all

    void ApplyDamage(float amount);
    void ApplyExplosionDamage(float amount);

    static void describe(sl::TypeTable<DamageTarget>& t);
};

}  // namespace kit
