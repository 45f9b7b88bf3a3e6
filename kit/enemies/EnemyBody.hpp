#pragma once

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace kit {

class BodyPart;
class MinimapMarker;

// The other kind of enemy: a character whose hit points its body parts (BodyPart, on the
// colliders of its hierarchy) take down, each by its own multiplier. Its brain is the EnemyAI
// on the same object. It never reports to the enemy counter (KitHooks.hpp):
//   - a hit that brings the hit points to 0 or below reports killReward, once;
//   - on every frame in which the hit points are 0 or below, until the body is removed
//     (`bodySeconds` of scaled time after that first frame), it reports spawnerZombieDied and
//     removes its minimap marker (if it is still there).
// An explosion's damage comes through ApplyExplosionDamage, whole, never as a head shot.
class EnemyBody : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "EnemyBody";

    float hitPoints = 100.0f;
    float bodySeconds = 1.5f;       // from the first dead frame to the body's removal
    sl::Ref<MinimapMarker> marker;  // its dot on the minimap

    // A hit of `amount` (finite, above 0) on the character as a whole; a hit on the dead, or
    // anything else, changes nothing. Returns whether this hit killed.
    bool takeHit(float amount);
    void ApplyDamage(float amount) { (void)takeHit(amount); }
    void ApplyExplosionDamage(float amount) { (void)takeHit(amount); }
    bool dead() const { return hitPoints <= 0.0f; }

    static void describe(sl::TypeTable<EnemyBody>& t);

protected:
    void onFrame() override;

private:
    sl::Routine removeBody();

    bool laidDown_ = false;  // the first dead frame has come
};

}  // namespace kit
