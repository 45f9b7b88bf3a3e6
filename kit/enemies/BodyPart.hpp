#pragma once

#include "kit/combat/CombatTally.hpp"
#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"

namespace kit {

class Enemy;
class EnemyBody;

// One part of an enemy's body (head, torso, a limb) on a collider of its hierarchy. A shot on
// it (ApplyDamage) reaches the character, the nearest EnemyBody or else Enemy up its parents,
// as `multiplier` times the shot. Blasts pass it by: the character takes them whole.
//
// After a hit on an EnemyBody, the part reports a head shot when all of these hold: it has a
// `headShotSound`, it has not reported before, the character's hit points are now 0 or below,
// it is less than 15 units from the attacker (the object tagged "Player"), and the hit was no
// blast. It then plays the sound at itself and, when a uniform draw in [0, 1] is at or below
// `slowMotionChance`, reports headShot (KitHooks.hpp) and starts the player's slow motion
// (its StartSlowMotion operation, by name). Either way it has reported.
class BodyPart : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "BodyPart";
    static constexpr float kHeadShotReach = 15.0f;  // attacker distance, exclusive

    float multiplier = 1.0f;        // the shot's damage times this reaches the character
    HitPart part = HitPart::Body;   // which part it is, for the counts of where shots land
    sl::AudioClip headShotSound;    // none: this part reports no head shots
    float slowMotionChance = 0.3f;  // of a head-shot report: the badge and slow motion

    void ApplyDamage(float amount);
    bool reported() const { return reported_; }

    static void describe(sl::TypeTable<BodyPart>& t);

private:
    void headShot(const EnemyBody& body);

    bool reported_ = false;
};

}  // namespace kit
