#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/EnumNames.hpp"
#include "runtime/core/Runtime.hpp"

namespace sl {
class GameObject;
}

namespace kit {

// Where a shot landed on an enemy's body.
enum class HitPart { Head, Body, Limb };

}  // namespace kit

template <>
struct sl::EnumNames<kit::HitPart> {
    static constexpr std::array<std::string_view, 3> names{"head", "body", "limb"};
};

namespace kit {

// The fight's counts, kept where they happen: the player's gun counts its rounds and where
// they landed, an enemy's strike counts the damage it dealt the player, the player counts the
// health packs it used. The HUD reads the counts that only grow (it keeps the value it saw last
// and compares); tools read the rest (the simulator's report). Nothing here changes what
// happens.
struct CombatTally {
    // Only grow, for the HUD; `reset` leaves them.
    int shotsLanded = 0;          // pellets of a gun that something took as damage
    int kills = 0;                // enemies that died (soldiers, zombies and brutes)
    int strikesOnPlayer = 0;      // an enemy's shot or blow that reached the player
    glm::vec3 lastStrikeFrom{0};  // where the enemy stood for the latest of them

    // Damage the player took from one kind of enemy.
    struct Damage {
        std::string kind;  // "soldier", "zombie", "brute": the enemy's name without its number
        float amount = 0.0f;
    };

    int shots = 0;               // rounds the player's guns fired
    std::array<int, 3> hits{};   // rounds that landed on a live enemy, by HitPart
    std::vector<Damage> damage;  // by kind, in the order first taken
    std::string lastAttacker;    // the kind of the enemy that hurt the player last
    int healthPacksUsed = 0;

    // A round fired; `part`, where it landed on an enemy (none: it missed every enemy).
    void shot(std::optional<HitPart> part) {
        ++shots;
        if (part) ++hits[static_cast<std::size_t>(*part)];
    }
    // The player took `amount` from `attacker` (its object).
    void playerHurt(const sl::GameObject& attacker, float amount);
    // Starts the tools' counts again (a new level of a campaign); the HUD's stay.
    void reset() {
        shots = 0;
        hits = {};
        damage.clear();
        lastAttacker.clear();
        healthPacksUsed = 0;
    }
};

// The part of a live enemy that `hit` (a collider's object) belongs to: the BodyPart on its way
// up to the enemy, or the body for a collider of the enemy's own. None when it is no live
// enemy's.
std::optional<HitPart> enemyPartAt(const sl::GameObject& hit);

// The kind of enemy an object is, by its name: "Soldier3" is a "soldier".
std::string enemyKindOf(const sl::GameObject& enemy);

inline CombatTally& combatTally(sl::Runtime& runtime) {
    return runtime.shared<CombatTally>();
}

}  // namespace kit
