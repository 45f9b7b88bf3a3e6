#include "session/bot/FightPlan.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "kit/weapons/Weapon.hpp"
#include "runtime/core/GameObject.hpp"
#include "session/bot/Bot.hpp"
#include "session/bot/BotBody.hpp"

namespace game::bot {

namespace {

constexpr std::string_view kUseHealth = "Canvas/GamePlay/UseHealth";
constexpr float kScanRate = 90.0f;    // degrees per second while scanning
constexpr float kHeadRadius = 0.18f;  // world units: a head's, and half a body's width
constexpr float kBodyRadius = 0.3f;
constexpr float kSwitchShare = 0.5f;
constexpr float kUrgentZombie =
    8.0f;  // world units     // of the reaction time, to shift to another target
constexpr float kItemSeconds = 0.5f;     // between reload, gun and pack presses
constexpr float kCalmSeconds = 1.0f;     // nothing noticed this long: time to reload
constexpr float kLowHealthShare = 0.5f;  // a pack is used below this share of full health
constexpr float kThrowSpeed = 14.0f;     // the grenade weapon's, and its lift of a quarter
constexpr float kGravity = 9.81f;

float flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Whether the view points within `radius` (world units, plus a degree) of `point`.
bool pointsNear(const BotBody& body, const glm::vec3& point, float radius) {
    const glm::vec3 to = point - body.eye();
    const float distance = glm::length(to);
    if (distance < 1e-3f) return true;
    const float within = std::atan(radius / distance) + glm::radians(1.0f);
    return glm::dot(to / distance, body.viewDirection()) >= std::cos(within);
}

// The pitch, degrees, at which a throw from `height` above the ground lands `distance` away
// on flat ground; the flattest one that reaches.
float throwPitch(float distance, float height) {
    float best = 0.0f;
    float bestError = 1e9f;
    for (float p = -20.0f; p <= 60.0f; p += 0.5f) {
        const float r = glm::radians(p);
        const float up = kThrowSpeed * std::sin(r) + 0.25f * kThrowSpeed * std::cos(r);
        const float ahead = kThrowSpeed * std::cos(r) - 0.25f * kThrowSpeed * std::sin(r);
        const float t = (up + std::sqrt(up * up + 2.0f * kGravity * height)) / kGravity;
        const float error = std::abs(ahead * t - distance);
        if (error < bestError) {
            bestError = error;
            best = p;
        }
    }
    return best;
}

}  // namespace

void FightPlan::reset() {
    target_ = {};
    readyAt_ = 0.0;
    forHead_ = false;
    lastThreat_ = -100.0;
    nextItem_ = 0.0;
    nextGrenade_ = 0.0;
    nextFlee_ = 0.0;
    fleeing_ = false;
    blockedSince_ = -1.0;
    contactSince_ = -1.0;
    ignoreContactsUntil_ = 0.0;
    nextSideFlip_ = 0.0;
    lastMagazine_ = -1;
    lastGunNumber_ = -1;
    lastPacks_ = -1;
    lastGrenades_ = -1;
    nothingKnownSince_ = -1.0;
    searching_ = false;
    trailSize_ = 0;
    trailNext_ = 0;
    nextTrail_ = 0.0;
}

bool FightPlan::due(double& next, double now, double interval) {
    if (now < next) return false;
    next = now + interval;
    return true;
}

const char* FightPlan::name(Doing doing) {
    switch (doing) {
        case Doing::Plan:
            return "plan";
        case Doing::Fight:
            return "fight";
        case Doing::Grenade:
            return "grenade";
        case Doing::BackOff:
            return "back off";
        case Doing::StepAside:
            return "step aside";
        case Doing::FaceRadarDot:
            return "face radar dot";
        case Doing::FetchAmmunition:
            return "fetch ammunition";
        case Doing::GoTo:
            return "go to";
        case Doing::Hold:
            return "hold";
        case Doing::HuntRadarDot:
            return "hunt radar dot";
        case Doing::HuntLastSeen:
            return "hunt last seen";
        case Doing::LookRound:
            return "look round";
        case Doing::Search:
            return "search";
    }
    return "?";
}

void FightPlan::act(BotBody& body, const PlanStep& step) {
    countShots(body);
    leaveTrail(body);
    status_ = Status{};
    const double now = body.now();
    const KnownEnemy* target = step.fight ? chooseTarget(body) : nullptr;
    if (target) {
        lastThreat_ = now;
        nothingKnownSince_ = -1.0;
        searching_ = false;
    }
    const bool threatened = now - lastThreat_ < kCalmSeconds;
    if (step.useItems) useItems(body, threatened);
    // Something close by on the radar that is not in view comes first: turn to face it; when
    // it stays hidden, step aside to see past what hides it, and in the end leave it be.
    const glm::vec3* contact =
        step.fight && step.turnView && now >= ignoreContactsUntil_ ? unseenContact(body) : nullptr;
    const float contactDistance = contact ? flat(*contact, body.position()) : 1e9f;
    const bool faceContact = contactDistance < kCloseContact &&
                             (!target || target->distance > contactDistance + kSwitchMargin);
    if (!faceContact) contactSince_ = -1.0;
    if (faceContact) {
        status_.doing = Doing::FaceRadarDot;
        status_.goal = *contact;
        if (body.lookAt(*contact + glm::vec3(0.0f, 1.4f, 0.0f), 3.0f) && contactSince_ < 0.0)
            contactSince_ = now;
        const bool hidden = contactSince_ >= 0.0 && now - contactSince_ > kBlockedSeconds;
        if (contactSince_ >= 0.0 && now - contactSince_ > kContactPatience) {
            ignoreContactsUntil_ = now + kContactPatience;
            contactSince_ = -1.0;
        }
        PlanStep rest = step;
        rest.turnView = false;
        if (target) return fight(body, *target, rest);
        if (keepAway(body)) return;
        if (hidden) return sidestep(body);
        if (step.move == PlanStep::Move::GoTo) (void)body.walkTo(step.goal, step.within, step.run);
        return;
    }
    if (target) {
        fight(body, *target, step);
        return;
    }
    if (target_) body.releaseAim();
    target_ = {};
    if (step.fight && keepAway(body)) return;
    if (!threatened && step.useItems && fetchAmmunition(body, step)) return;
    roam(body, step);
}

bool FightPlan::fetchAmmunition(BotBody& body, const PlanStep& step) {
    if (step.move != PlanStep::Move::Hunt && step.move != PlanStep::Move::Hold) return false;
    if (body.rounds() >= body.magazineSize() || !body.canWalk()) return false;
    const glm::vec3 at = body.position();
    const KnownPickup* nearest = nullptr;
    for (const KnownPickup& pickup : body.pickups())
        if (pickup.object && (!nearest || flat(pickup.position, at) < flat(nearest->position, at)))
            nearest = &pickup;
    if (!nearest) return false;
    status_.doing = Doing::FetchAmmunition;
    status_.goal = nearest->position;
    if (step.turnView) (void)body.lookAt(nearest->position + glm::vec3(0.0f, 1.6f, 0.0f), 2.0f);
    // Walks onto it: the pick-up is taken when the player's body enters it.
    (void)body.walkTo(nearest->position, 0.1f, true);
    return true;
}

const KnownEnemy* FightPlan::chooseTarget(const BotBody& body) const {
    const double now = body.now();
    const KnownEnemy* nearest = nullptr;
    const KnownEnemy* current = nullptr;
    for (const KnownEnemy& known : body.enemies()) {
        if (!known.noticed(now)) continue;
        if (known.object == target_) current = &known;
        if (!nearest || known.distance < nearest->distance) nearest = &known;
    }
    // Stays on the one being fought unless another is plainly nearer.
    if (current && nearest && nearest->distance > current->distance - kSwitchMargin) return current;
    return nearest;
}

const glm::vec3* FightPlan::unseenContact(const BotBody& body) const {
    // The nearest radar dot that no enemy in sight accounts for.
    const glm::vec3 at = body.position();
    const glm::vec3* best = nullptr;
    for (const glm::vec3& dot : body.radar()) {
        const bool seen =
            std::any_of(body.enemies().begin(), body.enemies().end(),
                        [&](const KnownEnemy& k) { return k.inSight && flat(k.feet, dot) < 2.0f; });
        if (seen) continue;
        if (!best || flat(dot, at) < flat(*best, at)) best = &dot;
    }
    return best;
}

void FightPlan::fight(BotBody& body, const KnownEnemy& target, const PlanStep& step) {
    const double now = body.now();
    const BotSkill& skill = body.skill();
    if (target.object != target_) {
        // A new target: the hand plans afresh; a switch from another costs a shift of
        // attention before the trigger; the head is aimed at by the skill's preference.
        if (target_) readyAt_ = now + skill.reactionSeconds * kSwitchShare;
        target_ = target.object;
        forHead_ = body.random().value() < skill.headPreference;
        blockedSince_ = -1.0;
        body.releaseAim();
    }
    status_.doing = Doing::Fight;
    status_.targetDistance = target.distance;
    status_.zombie = target.zombie;
    if (step.useItems && throwAtGroup(body)) {
        status_.doing = Doing::Grenade;
        return;
    }
    // A zombie upon it, or rounds running short, and the body is shot, where a hit is sure,
    // whatever the skill prefers.
    const bool urgent = target.zombie && target.distance < kUrgentZombie;
    const bool short_ = body.rounds() < body.magazineSize();
    const bool head = forHead_ && !urgent && !short_;
    const glm::vec3 point = head ? target.head : target.chest;
    const float distance = std::max(glm::length(point - body.eye()), 0.1f);
    const float radius = glm::degrees(std::atan((head ? kHeadRadius : kBodyRadius) / distance));
    const float off = step.turnView ? body.aimAt(point, radius, target.velocity)
                                    : (pointsNear(body, point, 0.3f) ? 0.0f : 1e9f);
    const bool aimed = off <= skill.tolerance * radius;
    status_.head = head;
    status_.offDegrees = off;
    status_.withinDegrees = skill.tolerance * radius;
    const sl::GameObject* object = target.object.get();
    const kit::Weapon* gun = body.gun();
    // It fires when it believes the crosshair is on the target, unless it sees something else
    // in the line (a friend, a post): the shot may still miss, by the aim or the gun's spread.
    bool onTarget = false;
    bool lineBlocked = false;
    if (aimed && object && gun && now >= readyAt_) {
        lineBlocked = body.lineBlocked(*object, distance);
        onTarget = !lineBlocked;
    }
    if (onTarget && body.magazine() > 0 && !body.reloading() && !body.throwing()) {
        if (gun->automatic)
            body.hold(kit::PlayerAction::Fire);
        else
            body.tap(kit::PlayerAction::Fire);
    }
    // Aimed but something stands in the line (a friend, a post). The line is known clear
    // only once it has been looked along again; a correction of the aim under way does not
    // clear it. A body behind cover is aimed at by its head, if that shows; else the bot
    // steps aside.
    if (aimed && !lineBlocked)
        blockedSince_ = -1.0;
    else if (lineBlocked && blockedSince_ < 0.0)
        blockedSince_ = now;
    bool blocked = blockedSince_ >= 0.0 && now - blockedSince_ > kBlockedSeconds;
    status_.lineBlocked = blockedSince_ >= 0.0;
    if (blocked && !forHead_ && target.headShows) {
        forHead_ = true;
        blockedSince_ = -1.0;
        blocked = false;
        body.releaseAim();
    }
    // Zombies come to strike: keep them at a distance. Soldiers are fought from where the bot
    // stands, or on the way where the plan sends it.
    if (keepAway(body)) return;
    if (blocked && step.move != PlanStep::Move::GoTo && step.move != PlanStep::Move::None)
        return sidestep(body);
    if (step.move == PlanStep::Move::GoTo) (void)body.walkTo(step.goal, step.within, step.run);
}

bool FightPlan::keepAway(BotBody& body) {
    const glm::vec3 at = body.position();
    glm::vec3 away(0.0f);
    bool close = false;
    for (const KnownEnemy& known : body.enemies()) {
        if (!known.zombie || known.down || body.now() - known.lastSeen > 3.0) continue;
        const float d = flat(known.feet, at);
        if (d >= kZombieKeepAway) continue;
        close = true;
        const glm::vec3 off(at.x - known.feet.x, 0.0f, at.z - known.feet.z);
        away += d > 1e-3f ? off / (d * d) : glm::vec3(1, 0, 0);
    }
    if (!close) {
        fleeing_ = false;
        return false;
    }
    status_.doing = Doing::BackOff;
    if (!fleeing_ || due(nextFlee_, body.now(), 0.3)) {
        fleeing_ = true;
        nextFlee_ = body.now() + 0.3;
        const float length = glm::length(away);
        const glm::vec3 dir = length > 1e-4f ? away / length : glm::vec3(0, 0, 1);
        // The open way most nearly away: try turning off it until the mesh lets the bot go.
        float bestRoom = -1.0f;
        for (const float turn : {0.0f, 40.0f, -40.0f, 80.0f, -80.0f, 120.0f, -120.0f}) {
            const float r = glm::radians(turn);
            const glm::vec3 d(dir.x * std::cos(r) + dir.z * std::sin(r), 0.0f,
                              -dir.x * std::sin(r) + dir.z * std::cos(r));
            const glm::vec3 wish = at + d * 5.0f;
            const glm::vec3 point = body.walkable(wish, 2.0f);
            const float room = flat(point, at) - flat(point, wish) * 0.5f;
            if (room > bestRoom + 0.5f) {
                bestRoom = room;
                fleeTo_ = point;
            }
            if (room > 4.0f) break;
        }
    }
    status_.goal = fleeTo_;
    (void)body.walkTo(fleeTo_, 0.5f, true);
    return true;
}

bool FightPlan::throwAtGroup(BotBody& body) {
    if (body.grenades() <= 0 || body.throwing() || body.now() < nextGrenade_) return false;
    const double now = body.now();
    const auto& enemies = body.enemies();
    const glm::vec3 eye = body.eye();
    for (const KnownEnemy& a : enemies) {
        if (!a.noticed(now)) continue;
        const float d = flat(a.feet, eye);
        if (d < kGrenadeMin || d > kGrenadeMax) continue;
        glm::vec3 centre = a.feet;
        int group = 1;
        for (const KnownEnemy& b : enemies) {
            if (&a == &b || b.down || now - b.lastSeen > 0.5) continue;
            if (flat(a.feet, b.feet) <= kGroupSpread) {
                centre += b.feet;
                ++group;
            }
        }
        if (group < 2) continue;
        centre /= static_cast<float>(group);
        const float distance = flat(centre, eye);
        const float pitch = throwPitch(distance, eye.y - centre.y);
        const glm::vec3 toward(centre.x - eye.x, 0.0f, centre.z - eye.z);
        const glm::vec3 aim =
            eye + toward +
            glm::vec3(0.0f, std::tan(glm::radians(pitch)) * glm::length(toward), 0.0f);
        if (body.lookAt(aim, 1.5f)) {
            body.tap(kit::PlayerAction::Grenade);
            nextGrenade_ = now + 2.0;
        }
        return true;
    }
    return false;
}

void FightPlan::roam(BotBody& body, const PlanStep& step) {
    switch (step.move) {
        case PlanStep::Move::None:
            return;
        case PlanStep::Move::GoTo:
            status_.doing = Doing::GoTo;
            status_.goal = step.goal;
            if (!body.walkTo(step.goal, step.within, step.run) && step.turnView)
                (void)body.lookAt(step.goal + glm::vec3(0.0f, 1.6f, 0.0f), 2.0f);
            return;
        case PlanStep::Move::Hold:
            status_.doing = Doing::Hold;
            scan(body);
            return;
        case PlanStep::Move::Hunt:
            break;
    }
    const double now = body.now();
    // Where an enemy was last seen, most recently; zombies come of themselves.
    const KnownEnemy* lead = nullptr;
    bool zombies = false;
    for (const KnownEnemy& known : body.enemies()) {
        if (known.down) continue;
        zombies = zombies || known.zombie;
        if (now - known.lastSeen > kHuntMemorySeconds) continue;
        if (!lead || known.lastSeen > lead->lastSeen) lead = &known;
    }
    // Then the nearest dot on the radar.
    const glm::vec3 at = body.position();
    const glm::vec3* dot = nullptr;
    for (const glm::vec3& d : body.radar())
        if (!dot || flat(d, at) < flat(*dot, at)) dot = &d;
    glm::vec3 goal;
    if (dot) {
        goal = *dot;
    } else if (lead) {
        goal = lead->feet;
    } else {
        search(body, step);
        return;
    }
    nothingKnownSince_ = -1.0;
    searching_ = false;
    status_.doing = dot ? Doing::HuntRadarDot : Doing::HuntLastSeen;
    status_.goal = goal;
    if (step.turnView) (void)body.lookAt(goal + glm::vec3(0.0f, 1.4f, 0.0f), 2.0f);
    if (zombies || flat(goal, at) < 2.0f) return;
    (void)body.walkTo(goal, 1.5f);
}

void FightPlan::sidestep(BotBody& body) {
    status_.doing = Doing::StepAside;
    if (body.stuck() || due(nextSideFlip_, body.now(), kSideFlipSeconds)) side_ = -side_;
    const float yaw = glm::radians(body.yaw());
    const glm::vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    body.moveToward(right * side_);
}

void FightPlan::leaveTrail(const BotBody& body) {
    if (!due(nextTrail_, body.now(), 1.0)) return;
    trail_[static_cast<std::size_t>(trailNext_)] = body.position();
    trailNext_ = (trailNext_ + 1) % kTrailLength;
    trailSize_ = std::min(trailSize_ + 1, kTrailLength);
}

void FightPlan::search(BotBody& body, const PlanStep& step) {
    // Nothing on the radar and nobody seen lately, yet the level goes on: a player looks round
    // once, then walks the level to find who is left, toward the open ground farthest from
    // where they have been.
    const double now = body.now();
    if (nothingKnownSince_ < 0.0) nothingKnownSince_ = now;
    status_.doing = Doing::LookRound;
    if (now - nothingKnownSince_ < kLookRoundSeconds || !body.canWalk()) {
        scan(body);
        return;
    }
    const glm::vec3 at = body.position();
    if (searching_ && (now > searchLegEnds_ || body.stuck() || flat(searchGoal_, at) < 1.5f))
        searching_ = false;
    if (!searching_) {
        float best = -1.0f;
        const float start = body.random().value() * 360.0f;
        for (int i = 0; i < 12; ++i) {
            const float r = glm::radians(start + 30.0f * static_cast<float>(i));
            const glm::vec3 wish = at + glm::vec3(std::sin(r), 0.0f, std::cos(r)) * kSearchStep;
            const glm::vec3 point = body.walkable(wish, 6.0f);
            if (flat(point, at) < kSearchStep * 0.4f) continue;
            float fresh = 1e9f;  // how far it lies from every place on the trail
            for (int k = 0; k < trailSize_; ++k)
                fresh = std::min(fresh, flat(point, trail_[static_cast<std::size_t>(k)]));
            if (fresh > best && body.reachable(point)) {
                best = fresh;
                searchGoal_ = point;
            }
        }
        if (best < 0.0f) {
            scan(body);
            return;
        }
        searching_ = true;
        searchLegEnds_ = now + kSearchLegSeconds;
    }
    status_.doing = Doing::Search;
    status_.goal = searchGoal_;
    if (step.turnView) (void)body.lookAt(searchGoal_ + glm::vec3(0.0f, 1.6f, 0.0f), 2.0f);
    (void)body.walkTo(searchGoal_, 1.0f);
}

void FightPlan::scan(BotBody& body) {
    // Sweeps round at eye level.
    body.turn(scanDirection_ * kScanRate * body.frameSeconds(), -body.pitch());
}

void FightPlan::useItems(BotBody& body, bool threatened) {
    const double now = body.now();
    const kit::Weapon* gun = body.gun();
    if (!gun || now < nextItem_) return;
    // A health pack when hurt.
    if (body.health() < body.fullHealth() * kLowHealthShare && body.healthPacks() > 0 &&
        body.pressControl(kUseHealth)) {
        nextItem_ = now + kItemSeconds;
        return;
    }
    if (body.rounds() == 0 && body.otherLoadedGuns() > 0 && body.canChangeGun()) {
        body.tap(kit::PlayerAction::WeaponChange);
        nextItem_ = now + kItemSeconds;
        return;
    }
    // A better gun while nothing threatens (the weapon button steps to the next one owned).
    const int best = body.bestLoadedGun();
    if (!threatened && best >= 0 && best != gun->weaponNumber && body.canChangeGun()) {
        body.tap(kit::PlayerAction::WeaponChange);
        nextItem_ = now + kItemSeconds;
        return;
    }
    // An empty magazine at once; a low one while nothing threatens.
    const bool low =
        body.magazine() == 0 || (!threatened && body.magazine() < body.magazineSize() / 2 + 1);
    if (low && !body.reloading() && body.reserve() > 0) {
        body.tap(kit::PlayerAction::Reload);
        ++stats_.reloads;
        nextItem_ = now + kItemSeconds;
    }
}

void FightPlan::countShots(const BotBody& body) {
    const kit::Weapon* gun = body.gun();
    const int number = gun ? gun->weaponNumber : -1;
    const int magazine = body.magazine();
    if (number == lastGunNumber_ && magazine < lastMagazine_ && !body.reloading())
        stats_.shotsFired += lastMagazine_ - magazine;
    lastGunNumber_ = number;
    lastMagazine_ = magazine;
    const int packs = body.healthPacks();
    if (lastPacks_ >= 0 && packs < lastPacks_) stats_.healthPacksUsed += lastPacks_ - packs;
    lastPacks_ = packs;
    const int grenades = body.grenades();
    if (lastGrenades_ >= 0 && grenades < lastGrenades_)
        stats_.grenadesThrown += lastGrenades_ - grenades;
    lastGrenades_ = grenades;
}

}  // namespace game::bot
