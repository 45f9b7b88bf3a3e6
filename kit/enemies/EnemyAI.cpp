/*
 * Drives an enemy frame by frame: it senses the player, settles on patrol, chase or attack, then
 * walks or strikes. sense() and Alert() both write lastKnown_ and lastNoticed_, and the age of
 * lastNoticed_ alone decides whether the hunt is on, so a hit starts one without any sighting.
 * Walking goes through walkTo(), which renews the path in corners_, and stepAlong(), which spends
 * the frame's distance on it. yaw_ is the heading shared by turning and the view cone. Kill() ends
 * it for good.
 */
#include "kit/enemies/EnemyAI.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "kit/combat/CombatTally.hpp"
#include "kit/combat/Damage.hpp"
#include "kit/player/Player.hpp"
#include "runtime/core/FieldRange.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/AudioSource.hpp"
#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "runtime/platform/Random.hpp"

namespace kit {

namespace {

constexpr double kRepathSeconds = 0.5;    // a chase asks for a new path this often
constexpr float kRepathDistance = 0.75f;  // or once its goal moved this far
constexpr float kGroundProbe = 1.0f;      // the ground ray starts this far above the feet
constexpr double kSurfaceSearchSeconds = 1.0;
constexpr float kPersonalSpace = 1.0f;  // an enemy walks no closer to the player than this

// Height is left out: from (0, 0, 0) to (3, 10, 4) is 5, so a player on the floor above counts as
// close.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
}

// Whether `object` is `root` or lies below it, so a ray that hits a child collider of the player
// counts as hitting the player. False for nullptr.
bool within(const sl::GameObject* object, const sl::GameObject& root) {
    for (; object; object = object->parent())
        if (object == &root) return true;
    return false;
}

}  // namespace

sl::NavMeshSurface* EnemyAI::surface() {
    // A search walks every component: without a surface, look again only now and then.
    const double now = runtime().time().scaledTime;
    if (!surface_ && now >= nextSurfaceSearch_) {
        surface_ = runtime().findComponent<sl::NavMeshSurface>();
        nextSurfaceSearch_ = now + kSurfaceSearchSeconds;
    }
    return surface_.get();
}

void EnemyAI::onFirstFrame() {
    const glm::vec3 forward = gameObject().transform().localRotation() * glm::vec3(0, 0, 1);
    // Yaw in degrees: 0 faces +z and 90 faces +x, as forward (1, 0, 0) gives atan2(1, 0). Read
    // from the transform just here; from then on turnTowards writes the rotation from yaw_ alone,
    // which drops any tilt the object had.
    yaw_ = glm::degrees(std::atan2(forward.x, forward.z));
    state_ = patrolPoints.empty() ? EnemyState::Idle : EnemyState::Patrol;
    corners_.reserve(32);
}

// Starts or prolongs a hunt without touching state_: the next onFrame sees the fresh time and
// picks Chase or Attack. With no player to be found, the goal is the enemy's own position, so it
// holds its ground until the hunt lapses.
void EnemyAI::Alert() {
    if (state_ == EnemyState::Dead) return;
    if (!player_) player_ = runtime().findWithTag("Player");
    if (const sl::GameObject* player = player_.get())
        lastKnown_ = player->transform().worldPosition();
    else
        lastKnown_ = gameObject().transform().worldPosition();
    lastNoticed_ = runtime().time().scaledTime;
}

void EnemyAI::Kill() {
    state_ = EnemyState::Dead;
    // Put out here because onFrame, which ends a flash otherwise, does nothing for a dead enemy.
    sl::setActive(muzzleFlash, false);
    setEnabled(false);
}

void EnemyAI::onFrame() {
    if (state_ == EnemyState::Dead) return;
    const double now = runtime().time().scaledTime;
    const float dt = runtime().time().deltaTime;
    // A flashEnd_ below 0 means no flash is lit. Checked before any state is chosen, so a flash
    // goes out on time even when the attack has broken off.
    if (flashEnd_ >= 0.0 && now >= flashEnd_) {
        flashEnd_ = -1.0;
        sl::setActive(muzzleFlash, false);
    }
    if (!player_) player_ = runtime().findWithTag("Player");
    sl::GameObject* player = player_.get();
    // A player switched off or dead is no one to fight.
    if (player && !player->activeInHierarchy()) player = nullptr;
    if (player) {
        if (const Player* p = player->getComponent<Player>(); p && p->dead()) player = nullptr;
    }

    float distance = 0.0f;
    bool clear = false;
    // Says that there is a player to fight in this frame, at whatever distance. stepAlong reads it
    // before trusting playerAt_, which keeps its old value when there is none.
    playerNear_ = false;
    if (player) {
        playerAt_ = player->transform().worldPosition();
        playerNear_ = true;
        distance = flatDistance(gameObject().transform().worldPosition(),
                                player->transform().worldPosition());
        clear = sense(*player, distance);
    }
    // Worked out after sense(), so a player noticed in this frame is hunted at once. With
    // giveUpSeconds at 10, a notice at 20.0 keeps the hunt on through 30.0; a negative
    // lastNoticed_ means never noticed.
    const bool hunting = lastNoticed_ >= 0.0 && now - lastNoticed_ <= giveUpSeconds;
    if (!hunting) {
        // Giving up clears the chase's path and any old wait, so the patrol sets off at once for
        // the point it was heading to; patrolIndex_ is kept.
        if (state_ == EnemyState::Chase || state_ == EnemyState::Attack) {
            state_ = patrolPoints.empty() ? EnemyState::Idle : EnemyState::Patrol;
            hasPath_ = false;
            waitEnd_ = -1.0;
        }
        if (state_ == EnemyState::Patrol) patrol(dt);
        return;
    }
    // Reached only while hunting: a player in range whom the enemy has not noticed is not
    // attacked.
    if (player && clear && distance <= attackRange) {
        // The first strike comes half an interval after the attack starts, and max() keeps a
        // longer wait still running. With an interval of 2 and a strike at 10, coming back at 10.5
        // gives max(12, 11.5) = 12, so stepping in and out of range gains no extra strikes.
        if (state_ != EnemyState::Attack)
            nextAttack_ = std::max(nextAttack_, now + 0.5 * attackInterval);
        state_ = EnemyState::Attack;
        hasPath_ = false;
        attack(*player, distance);
        return;
    }
    // Also the case for a player who is gone, out of range or behind cover while the hunt lasts.
    state_ = EnemyState::Chase;
    chase(dt);
}

// Returns whether the line to the player is clear, not whether the player was noticed; a notice
// shows only in lastKnown_ and lastNoticed_. Hearing needs no clear line, sight does.
bool EnemyAI::sense(const sl::GameObject& player, float distance) {
    const double now = runtime().time().scaledTime;
    const bool hunting = lastNoticed_ >= 0.0 && now - lastNoticed_ <= giveUpSeconds;
    bool clear = false;
    // Beyond both ranges the ray is saved and the line counts as blocked. attackRange is included
    // because it may exceed sightRange, and onFrame needs the answer to attack.
    if (distance <= std::max(sightRange, attackRange)) clear = clearLine(player);
    bool noticed = distance <= hearingRange;
    if (!noticed && clear && distance <= sightRange) {
        // Once hunting, the enemy sees all round; the view cone matters only for the first notice.
        if (hunting || fieldOfView >= 360.0f) {
            noticed = true;
        } else {
            const glm::vec3 to =
                player.transform().worldPosition() - gameObject().transform().worldPosition();
            const glm::vec2 flat(to.x, to.z);
            const float length = glm::length(flat);
            const float yaw = glm::radians(yaw_);
            const glm::vec2 facing(std::sin(yaw), std::cos(yaw));
            // Compares cosines to avoid an angle computation. With a fieldOfView of 120 the limit
            // is cos 60 = 0.5: a player 40 degrees off gives 0.77 and is seen, one 70 degrees off
            // gives 0.34 and is not. The length test comes first to keep the division from zero.
            noticed = length < 1e-4f ||
                      glm::dot(facing, flat / length) >= std::cos(glm::radians(fieldOfView * 0.5f));
        }
    }
    if (noticed) {
        lastKnown_ = player.transform().worldPosition();
        lastNoticed_ = now;
    }
    return clear;
}

// Casts from eye height to the same height above the player's position. Hitting nothing or the
// player is clear; anything else in between, another enemy included, blocks.
bool EnemyAI::clearLine(const sl::GameObject& player) const {
    const glm::vec3 up(0.0f, eyeHeight, 0.0f);
    const glm::vec3 from = gameObject().transform().worldPosition() + up;
    const glm::vec3 to = player.transform().worldPosition() + up;
    const float length = glm::distance(from, to);
    // Guards the division that makes the direction a unit vector.
    if (length < 1e-4f) return true;
    sl::RayQuery ray;
    ray.origin = from;
    ray.direction = (to - from) / length;
    ray.maxDistance = length;
    ray.ignore = &gameObject();
    const std::optional<sl::RayHit> hit = sl::PhysicsWorld::of(runtime()).raycast(ray);
    return !hit || within(hit->object, player);
}

// Walks to the current point, stands there for patrolWait, then takes the next, starting over
// after the last: with three points 0, 1, 2, 0. A waitEnd_ of 0 or more means it is standing.
void EnemyAI::patrol(float dt) {
    const double now = runtime().time().scaledTime;
    const int count = static_cast<int>(patrolPoints.size());
    if (count == 0) return;
    if (waitEnd_ >= 0.0) {
        if (now < waitEnd_) return;
        waitEnd_ = -1.0;
        patrolIndex_ = (patrolIndex_ + 1) % count;
        hasPath_ = false;
    }
    // The second modulo keeps the index in range if patrolPoints got shorter since it was set.
    const sl::GameObject* point = patrolPoints[patrolIndex_ % count].get();
    // A point that no longer exists counts as reached, so the patrol waits and moves on instead of
    // stalling.
    if (!point || walkTo(point->transform().worldPosition(), walkSpeed, dt))
        waitEnd_ = now + patrolWait;
}

// Heads for where the player was last noticed, not where the player is. Once there it stands until
// it notices the player again or the hunt lapses.
void EnemyAI::chase(float dt) {
    (void)walkTo(lastKnown_, chaseSpeed, dt);
}

// Called each frame of an attack: it keeps turning to the player, but strikes only when the
// interval is up.
void EnemyAI::attack(sl::GameObject& player, float distance) {
    const double now = runtime().time().scaledTime;
    turnTowards(player.transform().worldPosition(), runtime().time().deltaTime);
    if (now < nextAttack_) return;
    // Counted from now rather than from the due time, so a long frame is not made up for with a
    // burst of strikes.
    nextAttack_ = now + attackInterval;
    ++attacks;
    if (sl::GameObject* flash = muzzleFlash.get()) {
        flash->setActive(true);
        flashEnd_ = now + flashSeconds;
    }
    if (sl::AudioSource* sound = getComponent<sl::AudioSource>()) sound->Play();
    // Only a Soldier can miss; the other kinds land each strike.
    bool hit = true;
    if (kind == EnemyKind::Soldier) {
        const float reach =
            attackRange > 0.0f ? std::clamp(distance / attackRange, 0.0f, 1.0f) : 0.0f;
        // Runs linearly from hitChanceNear at distance 0 to hitChanceFar at attackRange. With 0.9,
        // 0.3 and a range of 20, a player 5 away gives reach 0.25 and a chance of 0.9 - 0.6 * 0.25
        // = 0.75.
        const float chance = hitChanceNear + (hitChanceFar - hitChanceNear) * reach;
        hit = runtime().random().value() <= chance;
    }
    if (!hit) return;
    ++hits;
    // The player may take it on its own object or a parent (Damage.hpp).
    if (sl::GameObject* target = damageReceiver(player, kApplyDamage)) {
        // Written before the damage is sent, so whatever reacts to the damage can already read
        // where this strike came from. A strike with no receiver leaves the tally alone.
        CombatTally& tally = combatTally(runtime());
        ++tally.strikesOnPlayer;
        tally.lastStrikeFrom = gameObject().transform().worldPosition();
        tally.playerHurt(gameObject(), attackDamage);
        (void)runtime().sendMessage(*target, kApplyDamage, attackDamage, false);
    }
}

// Takes one frame's step to `goal` and returns whether the path's last corner is reached. A path
// of fewer than two corners counts as reached.
bool EnemyAI::walkTo(const glm::vec3& goal, float speed, float dt) {
    const double now = runtime().time().scaledTime;
    const glm::vec3 at = gameObject().transform().worldPosition();
    // A goal that moves 0.8 gets a new path at once; one that moves 0.5 waits for the half-second
    // renewal.
    if (!hasPath_ || now >= nextPath_ || flatDistance(goal, pathGoal_) > kRepathDistance) {
        nextPath_ = now + kRepathSeconds;
        pathGoal_ = goal;
        // Corner 0 is where the enemy stands, so walking starts at corner 1.
        corner_ = 1;
        if (sl::NavMeshSurface* s = surface(); s && s->mesh()) {
            (void)s->findPath(at, goal, corners_);
        } else {
            // No mesh: straight there.
            corners_.clear();
            corners_.push_back(at);
            corners_.push_back(goal);
        }
        hasPath_ = true;
    }
    // With no time passed nothing moves, but the caller still gets its answer.
    if (dt > 0.0f) stepAlong(speed, dt);
    return corner_ >= corners_.size();
}

void EnemyAI::stepAlong(float speed, float dt) {
    glm::vec3 at = gameObject().transform().worldPosition();
    const glm::vec3 start = at;
    float budget = speed * dt;
    // Spends the distance over as many corners as it covers: at speed 3 and dt 0.5 the budget is
    // 1.5, so a corner 1.0 away is reached and 0.5 goes towards the next. Each pass either moves
    // on a corner or empties the budget, so the loop ends.
    while (budget > 0.0f && corner_ < corners_.size()) {
        const glm::vec3& target = corners_[corner_];
        const glm::vec2 delta(target.x - at.x, target.z - at.z);
        const float length = glm::length(delta);
        // Also takes a corner at distance 0, which keeps the division below from zero.
        if (length <= budget) {
            at.x = target.x;
            at.z = target.z;
            budget -= length;
            ++corner_;
        } else {
            at.x += delta.x / length * budget;
            at.z += delta.y / length * budget;
            budget = 0.0f;
        }
    }
    // Blocked from striking (another enemy in the line), it waits beside the player rather
    // than walking into it.
    if (playerNear_ && flatDistance(at, playerAt_) < kPersonalSpace &&
        flatDistance(at, playerAt_) < flatDistance(start, playerAt_))
        at = start;
    if (at == start) return;
    // Face the corner walked to (or the last step's way once there).
    const glm::vec3 ahead = corner_ < corners_.size() ? corners_[corner_] : at + (at - start);
    // Moved first: turnTowards and keepOnGround both read the new position from the transform.
    gameObject().transform().setWorldPosition(at);
    turnTowards(ahead, dt);
    keepOnGround();
}

void EnemyAI::turnTowards(const glm::vec3& point, float dt) {
    const glm::vec3 to = point - gameObject().transform().worldPosition();
    // A point straight above, below or at the enemy has no heading; the current one stays.
    if (std::abs(to.x) < 1e-5f && std::abs(to.z) < 1e-5f) return;
    const float wanted = glm::degrees(std::atan2(to.x, to.z));
    // The remainder picks the shorter way round: from yaw 170 to -170 the difference of -340
    // becomes 20. At a turnSpeed of 360 and dt 0.02 the clamp allows 7.2 of it, giving 177.2.
    const float turn = std::remainder(wanted - yaw_, 360.0f);
    const float most = turnSpeed * dt;
    yaw_ = std::remainder(yaw_ + std::clamp(turn, -most, most), 360.0f);
    gameObject().transform().setLocalRotation(
        glm::angleAxis(glm::radians(yaw_), glm::vec3(0, 1, 0)));
}

// The ray starts 1 above the feet and is 3 long, so it finds ground up to 1 higher or 2 lower.
// Past that the height stays as it was, since stepAlong moves only x and z.
void EnemyAI::keepOnGround() {
    const glm::vec3 at = gameObject().transform().worldPosition();
    sl::RayQuery ray;
    ray.origin = at + glm::vec3(0.0f, kGroundProbe, 0.0f);
    ray.direction = {0.0f, -1.0f, 0.0f};
    ray.maxDistance = kGroundProbe * 3.0f;
    ray.ignore = &gameObject();
    const std::optional<sl::RayHit> hit = sl::PhysicsWorld::of(runtime()).raycast(ray);
    // Takes only surfaces tilted less than 60 degrees (cos 60 = 0.5), so a wall or steep side does
    // not lift the enemy.
    if (hit && hit->normal.y > 0.5f)
        gameObject().transform().setWorldPosition({at.x, hit->point.y, at.z});
}

namespace {

// What a designer may give each number: the shipped enemies chase at about 3 units a second,
// strike for at most 18 and see 45 units at most.
constexpr sl::FieldRange<EnemyAI> kEnemyAIRanges[] = {
    {"patrolWait", &EnemyAI::patrolWait, sl::Bounds::between(0, 3600)},
    {"walkSpeed", &EnemyAI::walkSpeed, sl::Bounds::positive(100)},
    {"chaseSpeed", &EnemyAI::chaseSpeed, sl::Bounds::positive(100)},
    {"turnSpeed", &EnemyAI::turnSpeed, sl::Bounds::positive(100000)},
    {"sightRange", &EnemyAI::sightRange, sl::Bounds::between(0, 10000)},
    {"fieldOfView", &EnemyAI::fieldOfView, sl::Bounds::between(0, 360)},
    {"hearingRange", &EnemyAI::hearingRange, sl::Bounds::between(0, 10000)},
    {"eyeHeight", &EnemyAI::eyeHeight, sl::Bounds::positive(100)},
    {"giveUpSeconds", &EnemyAI::giveUpSeconds, sl::Bounds::positive(3600)},
    {"attackRange", &EnemyAI::attackRange, sl::Bounds::positive(10000)},
    {"attackInterval", &EnemyAI::attackInterval, sl::Bounds::positive(3600)},
    {"attackDamage", &EnemyAI::attackDamage, sl::Bounds::positive(100000)},
    {"hitChanceNear", &EnemyAI::hitChanceNear, sl::Bounds::between(0, 1)},
    {"hitChanceFar", &EnemyAI::hitChanceFar, sl::Bounds::between(0, 1)},
    {"flashSeconds", &EnemyAI::flashSeconds, sl::Bounds::between(0, 60)},
};

}  // namespace

std::string EnemyAI::validate() const {
    return sl::outOfRange(*this, kEnemyAIRanges);
}

void EnemyAI::describe(sl::TypeTable<EnemyAI>& t) {
    t.field("kind", &EnemyAI::kind);
    t.field("patrolPoints", &EnemyAI::patrolPoints);
    t.fields<float>({{"patrolWait", &EnemyAI::patrolWait},
                     {"walkSpeed", &EnemyAI::walkSpeed},
                     {"chaseSpeed", &EnemyAI::chaseSpeed},
                     {"turnSpeed", &EnemyAI::turnSpeed},
                     {"sightRange", &EnemyAI::sightRange},
                     {"fieldOfView", &EnemyAI::fieldOfView},
                     {"hearingRange", &EnemyAI::hearingRange},
                     {"eyeHeight", &EnemyAI::eyeHeight},
                     {"giveUpSeconds", &EnemyAI::giveUpSeconds},
                     {"attackRange", &EnemyAI::attackRange},
                     {"attackInterval", &EnemyAI::attackInterval},
                     {"attackDamage", &EnemyAI::attackDamage},
                     {"hitChanceNear", &EnemyAI::hitChanceNear},
                     {"hitChanceFar", &EnemyAI::hitChanceFar},
                     {"flashSeconds", &EnemyAI::flashSeconds}});
    t.field("muzzleFlash", &EnemyAI::muzzleFlash);
    t.fields<int>({{"attacks", &EnemyAI::attacks}, {"hits", &EnemyAI::hits}});
    // Goes through accessors because state_ is private. Writing it changes that field alone:
    // setting Dead this way does not put out the flash or switch the component off as Kill() does.
    t.field<EnemyState>(
        "state", [](const EnemyAI& ai) { return ai.state_; },
        [](EnemyAI& ai, EnemyState s) { ai.state_ = s; });
    t.operation("Alert", &EnemyAI::Alert);
    t.validate([](const EnemyAI& ai) { return ai.validate(); });
}

}  // namespace kit
