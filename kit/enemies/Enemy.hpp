#pragma once

#include <string>

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace kit {

class EnemyAI;
class MinimapMarker;

// A soldier or a zombie: its health and its death. Its brain is the EnemyAI on the same object;
// shots reach it through ApplyDamage, on its own colliders or, multiplied, through a BodyPart.
//
// When its health reaches 0 (or less) it dies, once, in this order, and then switches itself
// off (KitHooks.hpp):
//   1. a spawner zombie (IsTdm set) reports spawnerZombieDied; any other enemy
//      countedEnemyDied;
//   2. killReward;
//   3. its minimap marker goes, its AI stops and its colliders and controller switch off;
//      when the game's deathLeavesMarks answers yes, copies of `Smoke` and
//      `ObjectToInstantiate` are placed at its position, each with its own template's
//      rotation; the body is removed 1.5 seconds of scaled time later.
class Enemy : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Enemy";
    static constexpr float kBodySeconds = 1.5f;  // from the death to the body's removal

    float health = 100.0f;
    bool IsTdm = false;                   // a zombie of the zombie spawner: reports there
    sl::TemplateRef Smoke;                // placed where it died, in levels 17 to 24
    sl::TemplateRef ObjectToInstantiate;  // placed there too
    sl::Ref<MinimapMarker> marker;        // its dot on the minimap; removed at its death

    // Takes `amount` (finite, above 0) off the health; anything else, or a hit on the dead,
    // changes nothing. A hit alerts the AI.
    void ApplyDamage(float amount);
    // A blast takes it whole (a body part's multiplier does not count).
    void ApplyExplosionDamage(float amount) { ApplyDamage(amount); }
    bool dead() const { return dead_; }

    // The scene-file check: a health a designer would give. "" when sound.
    std::string validate() const;

    static void describe(sl::TypeTable<Enemy>& t);

protected:
    void onFrame() override;

private:
    void die();
    sl::Routine removeBody();

    bool dead_ = false;
};

}  // namespace kit
