#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/EnumNames.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class NavMeshSurface;
}

namespace kit {

// How an enemy fights: a soldier shoots from a distance with a hit chance that falls with it,
// a zombie strikes within reach.
enum class EnemyKind { Soldier, Zombie };
// What an enemy is doing. Dead is final.
enum class EnemyState { Idle, Patrol, Chase, Attack, Dead };

}  // namespace kit

template <>
struct sl::EnumNames<kit::EnemyKind> {
    static constexpr std::array<std::string_view, 2> names{"soldier", "zombie"};
};
template <>
struct sl::EnumNames<kit::EnemyState> {
    static constexpr std::array<std::string_view, 5> names{"idle", "patrol", "chase", "attack",
                                                           "dead"};
};

namespace kit {

// The brain of an enemy (an Enemy or an EnemyBody on the same object): it idles, or patrols
// its `patrolPoints` in a loop; notices the player (the object tagged "Player") within
// `sightRange` when the player stands within its field of view and nothing blocks the line
// between their eyes, or within `hearingRange` whatever lies between, or when it is hurt
// (Alert); chases the player along the level's navigation mesh (NavMeshSurface), around walls
// and through doors; and attacks once close enough with a clear line: a soldier shoots
// (within `attackRange`, hit chance `hitChanceNear` close by falling linearly to `hitChanceFar`
// at `attackRange`), a zombie strikes within reach (`attackRange`). Damage reaches the player
// through its ApplyDamage operation, by name. Having lost the player for `giveUpSeconds`, it
// goes back to its patrol. All timing is in scaled time; the random draws are the runtime's.
//
// The enemy walks kinematically along the mesh's corners (its colliders stay static, so shots
// hit its body parts), kept on the ground by a ray, and faces where it goes or whom it attacks.
// Its death switches it off for good (Kill).
class EnemyAI : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "EnemyAI";

    EnemyKind kind = EnemyKind::Soldier;
    std::vector<sl::Ref<sl::GameObject>> patrolPoints;  // walked in order, then from the first
    float patrolWait = 1.0f;                            // scaled seconds spent at each patrol point
    float walkSpeed = 1.5f;                             // units per scaled second, patrolling
    float chaseSpeed = 3.5f;                            // units per scaled second, chasing
    float turnSpeed = 360.0f;                           // degrees per scaled second
    float sightRange = 20.0f;     // sees the player this far, in the field of view, unblocked
    float fieldOfView = 140.0f;   // degrees, whole angle about where it faces
    float hearingRange = 0.0f;    // notices the player this close, whatever lies between
    float eyeHeight = 1.6f;       // above its feet (the player's eyes too)
    float giveUpSeconds = 8.0f;   // scaled seconds without noticing the player, then back
    float attackRange = 15.0f;    // a soldier shoots, a zombie strikes, within this distance
    float attackInterval = 0.8f;  // scaled seconds between shots or strikes
    float attackDamage = 6.0f;    // per shot that hits, per strike
    float hitChanceNear = 0.9f;   // a soldier's shot hits with this chance point blank ...
    float hitChanceFar = 0.2f;    // ... falling linearly to this at attackRange
    sl::Ref<sl::GameObject> muzzleFlash;  // shown for a moment at each shot or strike
    float flashSeconds = 0.08f;

    int attacks = 0;  // shots fired or strikes made
    int hits = 0;     // of them, those that hurt the player

    EnemyState state() const { return state_; }
    // The player was noticed now (it hurt this enemy): chase.
    void Alert();
    // Death: stops for good.
    void Kill();

    // The scene-file check: every number within what a designer would give (each field's
    // range is in one table). "" when sound.
    std::string validate() const;

    static void describe(sl::TypeTable<EnemyAI>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    bool sense(const sl::GameObject& player, float distance);
    bool clearLine(const sl::GameObject& player) const;
    void patrol(float dt);
    void chase(float dt);
    void attack(sl::GameObject& player, float distance);
    // Walks toward `goal` along the mesh at `speed`; true once there.
    bool walkTo(const glm::vec3& goal, float speed, float dt);
    void stepAlong(float speed, float dt);
    void turnTowards(const glm::vec3& point, float dt);
    void keepOnGround();
    sl::NavMeshSurface* surface();

    EnemyState state_ = EnemyState::Idle;
    sl::Ref<sl::GameObject> player_;
    sl::Ref<sl::NavMeshSurface> surface_;
    glm::vec3 lastKnown_{0.0f};       // where the player was last noticed
    glm::vec3 playerAt_{0.0f};        // where the player is this frame, when playerNear_
    bool playerNear_ = false;         // a player to fight is there this frame
    double lastNoticed_ = -1.0;       // scaled time of that; < 0 never
    double nextAttack_ = 0.0;         // scaled time the next shot or strike may come
    double flashEnd_ = -1.0;          // scaled time the flash hides; < 0 none
    double waitEnd_ = -1.0;           // scaled time the wait at a patrol point ends; < 0 none
    double nextPath_ = 0.0;           // scaled time the path is asked for again
    double nextSurfaceSearch_ = 0.0;  // scaled time to look for a NavMeshSurface again
    int patrolIndex_ = 0;
    std::vector<glm::vec3> corners_;  // the path being walked; storage reused
    std::size_t corner_ = 0;          // the corner walked to
    glm::vec3 pathGoal_{0.0f};        // the goal corners_ leads to
    bool hasPath_ = false;
    float yaw_ = 0.0f;  // degrees about the world's up, +Z is 0
};

}  // namespace kit
