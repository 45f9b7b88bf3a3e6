/*
 * Gives the bot its senses and its hands. beginFrame() clears the last frame's wishes, finds the
 * player and refreshes what is seen, some of it only at intervals. Callers then ask for keys,
 * turns, walks and taps, which are merely noted in wanted_, taps_, lookDegrees_, stickWant_ and
 * tapAt_. endFrame() compares those notes with what is already held down and queues the
 * difference, through fingers first in touch mode. Leaving a level or destroying the body releases
 * held input directly, because no later frame would do it.
 */
#include "session/bot/BotBody.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "kit/controls/TouchButton.hpp"
#include "kit/controls/TouchJoystick.hpp"
#include "kit/controls/TouchLookArea.hpp"
#include "kit/enemies/BodyPart.hpp"
#include "kit/enemies/Enemy.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "kit/enemies/EnemyBody.hpp"
#include "kit/minimap/Minimap.hpp"
#include "kit/minimap/MinimapMarker.hpp"
#include "kit/player/Player.hpp"
#include "kit/weapons/AmmoPickup.hpp"
#include "kit/weapons/Weapon.hpp"
#include "kit/weapons/WeaponHolder.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/Camera.hpp"
#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "runtime/ui/HitTest.hpp"
#include "runtime/ui/RectTransform.hpp"

namespace game::bot {

namespace {

// Scene paths resolved by objectAt(). Whether the object exists and whether it is shown are
// separate questions in canWalk() and canChangeGun().
constexpr std::string_view kMovementStick = "Canvas/GamePlay/TouchRig/Movement";
constexpr std::string_view kTouchRig = "Canvas/GamePlay/TouchRig";
constexpr std::string_view kWeaponButton = "Canvas/GamePlay/WeaponButton";
// Heights above an object's origin, which is taken as its feet.
constexpr float kChestHeight = 0.8f;
constexpr float kHeadHeight = 1.6f;
constexpr float kCornerReach = 0.35f;  // a path corner counts as reached this close
constexpr float kStuckSeconds = 1.0f;
// Less headway than this before the time runs out marks the walk as stuck, which brings a jump and
// a new path.
constexpr float kStuckHeadway = 0.3f;  // units walked in kStuckSeconds, at least

// Height is ignored, so a goal up a step or slope still counts as reached when the bot stands at
// its spot.
float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Whether `object` is `root` or lies below it.
bool within(const sl::GameObject* object, const sl::GameObject& root) {
    for (; object; object = object->parent())
        if (object == &root) return true;
    return false;
}

// Brings an angle into -180 to 180, so a turn takes the short way: 350 becomes -10 and 190 becomes
// -170.
float wrapDegrees(float degrees) {
    return std::remainder(degrees, 360.0f);
}

// The yaw and pitch, degrees, of a direction (yaw 0 along +Z, 90 along +X; pitch up positive).
glm::vec2 anglesOf(const glm::vec3& to) {
    // Straight up or down, flat is 0 and atan2 still gives a pitch of 90 or -90, with no division
    // by zero.
    const float flat = glm::length(glm::vec2(to.x, to.z));
    return {glm::degrees(std::atan2(to.x, to.z)), glm::degrees(std::atan2(to.y, flat))};
}

// Only the yaw goes round; the pitch has end stops and must keep its plain difference.
glm::vec2 wrapAngles(glm::vec2 a) {
    return {wrapDegrees(a.x), a.y};
}

// A draw of the standard normal distribution (Box-Muller).
float gauss(sl::Random& random) {
    // The floor keeps log() finite when the generator returns 0. It also bounds a draw to about
    // 5.3 standard deviations.
    const float u = std::max(random.value(), 1e-6f);
    const float v = random.value();
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

// The minimum-jerk profile of an aimed movement: the share of its way done at `tau` of its time.
float minimumJerk(float tau) {
    tau = std::clamp(tau, 0.0f, 1.0f);
    // The curve starts and ends at rest: 0 gives 0, 0.5 gives 0.5 and 1 gives 1. At 0.85 of the
    // time about 0.97 of the way is done, so little motion is left.
    return tau * tau * tau * (10.0f + tau * (-15.0f + 6.0f * tau));
}

// aimAt() keeps its wanted pitch within this many degrees of level.
constexpr float kPitchLimit = 80.0f;
// An aimed movement ends this close to its goal, in target radii, without a correction.
constexpr float kSettledRadii = 0.6f;
// A movement's last share, slow enough for the trigger of a careful player; one with a looser
// tolerance pulls it earlier.
constexpr float kSteadyShare = 0.85f;
// Returned by aimAt() in place of an error while the view travels; it is far larger than an angle
// can be, so a test against a firing tolerance fails.
constexpr float kMoving = 1e9f;
// The hand's tremor while it holds: a drift round the aim (an Ornstein-Uhlenbeck process) of
// this share of the skill's spread, changing over this many seconds.
constexpr float kTremorShare = 0.3f;
// Larger values make the drift slower, because each frame pulls the tremor back by the frame time
// divided by this.
constexpr float kTremorSeconds = 0.3f;

}  // namespace

BotBody::BotBody(sl::Runtime& runtime, const BotSkill& skill, std::uint64_t seed, BotInput input)
    : runtime_(runtime), skill_(skill), random_(seed), input_(input) {
    // Room for an ordinary level, so the per-frame lists seldom allocate; they may still grow past
    // it.
    buttons_.reserve(16);
    wanted_.reserve(16);
    held_.reserve(16);
    taps_.reserve(8);
    enemies_.reserve(16);
    glimpses_.reserve(16);
    radar_.reserve(16);
    corners_.reserve(32);
    scratchPath_.reserve(32);
}

BotBody::~BotBody() {
    // The input queue belongs to the runtime and outlives this body, so whatever is still held
    // must be let go here.
    sl::InputQueue& queue = runtime_.inputQueue();
    for (const int code : held_) queue.releaseKey(code);
    if (tapUpPending_) (void)queue.pointerCancel(kTapPointer);
    liftFingers(/*cancel=*/true);
}

double BotBody::now() const {
    return runtime_.time().unscaledTime;
}

float BotBody::frameSeconds() const {
    // A negative step is cut to zero, since turn limits and tremor are scaled by it.
    return std::max(runtime_.time().unscaledDeltaTime, 0.0f);
}

bool BotBody::paused() const {
    return runtime_.timeScale() <= 0.0f;
}

bool BotBody::dead() const {
    const kit::Player* player = player_.get();
    // Having no player counts as dead, so callers need no separate null test.
    return !player || player->dead();
}

// ---------------------------------------------------------------------------------------------
// [Frame]

bool BotBody::beginFrame() {
    // findLevel() below may set this again, so it is true for just the one frame in which a new
    // player appears.
    restarted_ = false;
    wanted_.clear();
    taps_.clear();
    lookDegrees_ = glm::vec2(0.0f);
    walkedThisFrame_ = false;
    tapDown_ = false;
    findLevel();
    if (!player_) return false;
    // The rig is laid out afresh now and then: the layout's appliers may move its controls.
    if (input_ == BotInput::Touch && (!rigFound_ || now() >= nextRig_)) {
        nextRig_ = now() + 5.0;
        findRig();
    }
    // The eye, view and position must be fresh before look(), seePickups() and readRadar(), which
    // all measure from them.
    seeSelf();
    if (now() >= nextLook_) {
        // Looking at intervals spares ray casts. It also means enemy positions can be up to one
        // interval old between looks.
        nextLook_ = now() + kSightInterval;
        look();
    }
    if (now() >= nextPickupLook_) {
        nextPickupLook_ = now() + kPickupInterval;
        seePickups();
    }
    readRadar();
    return true;
}

void BotBody::endFrame() {
    sl::InputQueue& queue = runtime_.inputQueue();
    // Standing still on purpose must not count as being stuck, so the headway timer restarts in
    // each frame without a walk.
    if (!walkedThisFrame_) progressSince_ = now();
    // This must come before the key passes: it removes the keys that fingers serve and uses up the
    // look motion, which would otherwise be queued twice.
    if (input_ == BotInput::Touch) touchFrame(queue);
    // Held keys not asked for go up; asked ones not held go down.
    for (std::size_t i = 0; i < held_.size();) {
        // Erasing slides the next code into this place, so the index advances only when nothing
        // was removed.
        if (std::find(wanted_.begin(), wanted_.end(), held_[i]) == wanted_.end()) {
            queue.releaseKey(held_[i]);
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (const int code : wanted_) {
        if (std::find(held_.begin(), held_.end(), code) != held_.end()) continue;
        queue.pressKey(code);
        held_.push_back(code);
    }
    for (const int code : taps_)
        if (std::find(held_.begin(), held_.end(), code) == held_.end()) queue.tapKey(code);
    if (lookDegrees_ != glm::vec2(0.0f)) {
        const kit::Player* player = player_.get();
        // The queue takes look units, so degrees are divided by the player's sensitivity: 3
        // degrees at 0.15 become 20 units. A missing or non-positive setting falls back to 0.15,
        // which avoids dividing by zero.
        const float sensitivity =
            player && player->lookSensitivity > 0.0f ? player->lookSensitivity : 0.15f;
        queue.look(lookDegrees_ / sensitivity);
    }
    // A tap spans two frames: down in one endFrame(), up in the next. tapUpPending_ carries it
    // across and makes pressControl() refuse another tap meanwhile.
    if (tapUpPending_ && !tapDown_) {
        (void)queue.pointerUp(kTapPointer);
        tapUpPending_ = false;
    }
    if (tapDown_) {
        (void)queue.pointerDown(kTapPointer, tapAt_);
        tapUpPending_ = true;
    }
}

void BotBody::findLevel() {
    kit::Player* player = kit::Player::instance(runtime_);
    // The player instance identifies the level; while it is the same, everything cached stays.
    if (player == player_.get()) return;
    player_ = player;
    // Fingers are lifted before the buttons are cleared, because the button entries hold the
    // finger numbers and whether they are down.
    liftFingers(/*cancel=*/true);
    buttons_.clear();
    rigFound_ = false;
    // This runs even when there is no new player, so leaving a level releases its keys too.
    forget();
    if (!player) return;
    restarted_ = true;
    holder_ = player->getComponent<kit::WeaponHolder>();
    minimap_ = runtime_.findComponent<kit::Minimap>();
    surface_ = runtime_.findComponent<sl::NavMeshSurface>();
    // A store without the key counts as level 1.
    level_ = runtime_.store().getInt("level", 1);
}

void BotBody::forget() {
    enemies_.clear();
    glimpses_.clear();
    reach_ = Reach();
    tremor_ = glm::vec2(0.0f);
    radar_.clear();
    pickups_.clear();
    allPickups_.clear();
    pickupsListed_ = false;
    hasPath_ = false;
    corners_.clear();
    stuck_ = false;
    // Zero times are already due, so the first frame of the new level looks, lists pick-ups and
    // may plan a path without waiting.
    nextLook_ = 0.0;
    nextPickupLook_ = 0.0;
    nextPath_ = 0.0;
    // Cached paths point at objects of the old level and must be looked up again.
    paths_.clear();
    // Keys and a finger held for the old level stay held in the input state: let them go. The
    // finger's tap was meant for the old level: it is cancelled, not completed.
    for (const int code : held_) runtime_.inputQueue().releaseKey(code);
    held_.clear();
    if (tapUpPending_) (void)runtime_.inputQueue().pointerCancel(kTapPointer);
    tapUpPending_ = false;
}

// ---------------------------------------------------------------------------------------------
// [Eyes]

void BotBody::seeSelf() {
    const kit::Player* player = player_.get();
    if (!player) return;
    const sl::Transform& body = player->gameObject().transform();
    position_ = body.worldPosition();
    // The player's camera sets the eye and the view. Without one they come from the body, with the
    // eye 1.6 above its origin.
    if (const sl::GameObject* camera = player->camera.get()) {
        eye_ = camera->transform().worldPosition();
        view_ = glm::normalize(camera->transform().forward());
    } else {
        eye_ = position_ + glm::vec3(0.0f, kHeadHeight, 0.0f);
        view_ = glm::normalize(body.forward());
    }
}

float BotBody::yaw() const {
    const kit::Player* player = player_.get();
    return player ? player->yaw() : 0.0f;
}

float BotBody::pitch() const {
    const kit::Player* player = player_.get();
    return player ? player->pitch() : 0.0f;
}

float BotBody::health() const {
    const kit::Player* player = player_.get();
    return player ? player->hitPoints : 0.0f;
}

float BotBody::fullHealth() const {
    const kit::Player* player = player_.get();
    return player ? player->TemporaryHealth : 0.0f;
}

// Null without a holder or a current weapon; the ammunition readers below turn that into 0.
const kit::Weapon* BotBody::gun() const {
    const kit::WeaponHolder* holder = holder_.get();
    return holder ? holder->current() : nullptr;
}

int BotBody::magazine() const {
    const kit::Weapon* g = gun();
    return g ? g->magazine : 0;
}

int BotBody::magazineSize() const {
    const kit::Weapon* g = gun();
    return g ? g->magazineSize : 0;
}

int BotBody::reserve() const {
    const kit::Weapon* g = gun();
    return g ? g->reserveAmmo : 0;
}

int BotBody::rounds() const {
    const kit::Weapon* g = gun();
    return g ? g->rounds() : 0;
}

bool BotBody::reloading() const {
    const kit::Weapon* g = gun();
    return g && g->reloading();
}

bool BotBody::throwing() const {
    const kit::WeaponHolder* holder = holder_.get();
    return holder && holder->isThrowing;
}

int BotBody::grenades() const {
    return runtime_.store().getInt("grenade");
}

int BotBody::healthPacks() const {
    return runtime_.store().getInt("GiveHealth");
}

// Counts owned weapons other than the one in hand that still have rounds, whether in the magazine
// or in reserve as rounds() reports them.
int BotBody::otherLoadedGuns() const {
    const kit::WeaponHolder* holder = holder_.get();
    if (!holder) return 0;
    const kit::Weapon* inHand = holder->current();
    int count = 0;
    for (const sl::Ref<kit::Weapon>& ref : holder->weapons) {
        const kit::Weapon* w = ref.get();
        if (w && w != inHand && w->owned && w->rounds() > 0) ++count;
    }
    return count;
}

// Ranks owned, loaded guns by damage times pellets times fire rate and returns the weaponNumber,
// not the list index, or -1 for none. A gun of 10 damage, 8 pellets and rate 1 scores 80 and loses
// to one of 25 damage, 1 pellet and rate 4, at 100. The gun in hand takes part, and a tie keeps
// the earlier one.
int BotBody::bestLoadedGun() const {
    const kit::WeaponHolder* holder = holder_.get();
    if (!holder) return -1;
    int best = -1;
    float bestDamage = 0.0f;
    for (const sl::Ref<kit::Weapon>& ref : holder->weapons) {
        const kit::Weapon* w = ref.get();
        if (!w || !w->owned || w->rounds() <= 0) continue;
        const float perSecond =
            w->damage * static_cast<float>(std::max(w->pellets, 1)) * std::max(w->fireRate, 0.0f);
        // The first candidate is taken whatever its score, so a gun with zero damage is still
        // better than none.
        if (best < 0 || perSecond > bestDamage) {
            best = w->weaponNumber;
            bestDamage = perSecond;
        }
    }
    return best;
}

bool BotBody::visible(const sl::GameObject& target, const glm::vec3& point) const {
    const kit::Player* player = player_.get();
    if (!player) return false;
    sl::RayQuery ray;
    ray.origin = eye();
    ray.direction = point - ray.origin;
    const float distance = glm::length(ray.direction);
    if (distance <= 1e-4f || distance > kSightRange) return false;
    // The ray runs 0.5 past the point, so a surface slightly behind it still counts. For a point
    // 10 away it reaches 10.5, and a wall at 6 is hit first and hides the target.
    ray.maxDistance = distance + 0.5f;
    ray.ignore = &player->gameObject();
    const auto hit = sl::PhysicsWorld::of(runtime_).raycast(ray);
    return hit && within(hit->object, target);
}

float BotBody::fieldOfView() const {
    const kit::Player* player = player_.get();
    const sl::GameObject* view = player ? player->camera.get() : nullptr;
    const sl::Camera* camera = view ? view->getComponent<sl::Camera>() : nullptr;
    // The clamp keeps the tangent of half the angle positive and finite for the screen tests.
    return camera ? std::clamp(camera->fieldOfView, 1.0f, 170.0f) : kDefaultFieldOfView;
}

bool BotBody::onScreen(const glm::vec3& point, float* offMiddle) const {
    const glm::vec3 to = point - eye_;
    const float ahead = glm::dot(to, view_);
    // Points behind or level with the eye are rejected before the divisions by ahead, which would
    // mirror them onto the screen.
    if (ahead <= 1e-3f) return false;
    glm::vec3 right = glm::cross(view_, glm::vec3(0.0f, 1.0f, 0.0f));
    // Looking straight up or down makes the cross product vanish, so a fixed axis stands in. Only
    // the size of x is used below, so it does not matter to which side this axis points.
    right = glm::length(right) > 1e-4f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = glm::cross(right, view_);
    const float x = glm::dot(to, right) / ahead;
    const float y = glm::dot(to, up) / ahead;
    const glm::vec2 screen = runtime_.input().screenSize();
    const float aspect = screen.x > 0.0f && screen.y > 0.0f ? screen.x / screen.y : kDefaultAspect;
    // At a field of view of 60 the vertical limit is 0.577, and at 16:9 the horizontal one is
    // 1.026. A point 10 ahead and 8 to the side is on the screen; one 8 above is not.
    const float tanV = std::tan(glm::radians(fieldOfView() * 0.5f));
    if (std::abs(y) > tanV || std::abs(x) > tanV * aspect) return false;
    if (offMiddle) *offMiddle = glm::degrees(std::atan(std::sqrt(x * x + y * y)));
    return true;
}

bool BotBody::detect(const glm::vec3& chest, float distance, double since, double t) {
    // The share of the screen's height the enemy (about 1.7 units tall) fills, and how far off
    // the middle it is: large, central and long-seen enemies are noticed first.
    const float tanV = std::tan(glm::radians(fieldOfView() * 0.5f));
    // At 10 units and a field of view of 60 this is about 0.147 of the screen height, which makes
    // the size factor below about 0.75.
    const float size = (1.7f / std::max(distance, 0.1f)) / (2.0f * tanV);
    float off = 0.0f;
    (void)onScreen(chest, &off);
    const float edge = std::clamp(off / std::max(fieldOfView() * 0.75f, 1.0f), 0.0f, 1.0f);
    // Attention grows from 0.4 at first sight to 1 after 0.3 s. With a size factor of 0.75 in the
    // middle of the screen, the chance per look rises from 0.30 to 0.75 times the skill's
    // detection.
    const float looked = std::min(1.0f, 0.4f + static_cast<float>(t - since) / 0.5f);
    const float chance = skill_.detection * (size / (size + 0.05f)) * (1.0f - 0.6f * edge) * looked;
    // Each call uses one draw of the seeded generator, so a change in how often this runs shifts
    // later draws as well.
    return random_.value() < chance;
}

// Adds an entry that has no position yet; look() fills that in. The new entry may move the vector,
// so iterators into enemies_ must be taken again.
void BotBody::notice(sl::GameObject& object, double t) {
    KnownEnemy fresh;
    fresh.object = &object;
    const kit::EnemyAI* ai = object.getComponent<kit::EnemyAI>();
    fresh.zombie = ai && ai->kind == kit::EnemyKind::Zombie;
    fresh.firstSeen = t;
    enemies_.push_back(fresh);
}

void BotBody::look() {
    const glm::vec3 from = eye();
    const double t = now();
    // Cleared first and set again only for what this look finds, so anything missed ends up out of
    // sight.
    for (KnownEnemy& known : enemies_) known.inSight = false;
    for (Glimpse& g : glimpses_) g.seen = false;
    // Enemies it keeps track of: in sight or seen within the last two seconds.
    int tracking = 0;
    for (const KnownEnemy& known : enemies_)
        if (!known.down && t - known.lastSeen < 2.0) ++tracking;
    // Reactions depend on this total, so they are drawn only after the marker loop. The draw
    // scales the skill's figure by 0.8 to 1.2: 0.5 s becomes 0.4 to 0.6 s.
    int inSight = 0;
    for (const kit::MinimapMarker* marker : kit::MinimapMarker::live(runtime_)) {
        sl::GameObject& object = marker->gameObject();
        // Markers on other objects are passed over; either component makes the object a target.
        const bool soldierOrZombie =
            object.getComponent<kit::Enemy>() || object.getComponent<kit::EnemyBody>();
        if (!soldierOrZombie) continue;
        const glm::vec3 feet = object.transform().worldPosition();
        const kit::BodyPart* part = object.getComponentInChildren<kit::BodyPart>();
        const glm::vec3 head = part ? part->gameObject().transform().worldPosition()
                                    : feet + glm::vec3(0.0f, kHeadHeight, 0.0f);
        const glm::vec3 chest = feet + glm::vec3(0.0f, kChestHeight, 0.0f);
        const float distance = glm::length(chest - from);
        if (distance <= 1e-3f || distance > kSightRange) continue;
        // Either point on the screen is enough, so an enemy whose chest is outside the view can
        // still be noticed by its head.
        if (!onScreen(chest) && !onScreen(head)) continue;
        const bool headShows = visible(object, head);
        if (!headShows && !visible(object, chest)) continue;
        auto it = std::find_if(enemies_.begin(), enemies_.end(),
                               [&](const KnownEnemy& k) { return k.object.get() == &object; });
        if (it == enemies_.end()) {
            // On the screen but not yet noticed: a chance at each look, while it keeps track of
            // fewer than it can.
            auto g = std::find_if(glimpses_.begin(), glimpses_.end(),
                                  [&](const Glimpse& x) { return x.object.get() == &object; });
            // since is set once and kept while the enemy shows in each look, which is what lets
            // detect() raise its chance.
            if (g == glimpses_.end()) g = glimpses_.insert(glimpses_.end(), Glimpse{&object, t});
            g->seen = true;
            // The limit is tested first, so a bot that already tracks enough makes no draw at all.
            if (tracking >= skill_.tracked || !detect(chest, distance, g->since, t)) continue;
            ++tracking;
            notice(object, t);
            // notice() may have moved the vector, so the old iterator cannot be used.
            it = enemies_.end() - 1;
            it->feet = feet;
            // Setting feet and lastSeen to the present makes dt zero below, so a new enemy starts
            // with no velocity.
            it->lastSeen = t;
            it->actAt = -1.0;  // set below, once every enemy in sight is counted
        } else if (t - it->lastSeen > 1.0) {
            it->firstSeen = t;  // out of sight for a while: it takes a moment to react again
            it->actAt = -1.0;
        }
        const float dt = static_cast<float>(t - it->lastSeen);
        // Speed comes from the change since the last look: 0.4 units in 0.1 s is 4 units a second.
        // After a gap of half a second or more the path between is unknown, so zero is used.
        it->velocity = dt > 1e-3f && dt < 0.5f ? (feet - it->feet) / dt : glm::vec3(0.0f);
        it->feet = feet;
        it->head = head;
        it->chest = chest;
        it->headShows = headShows;
        it->inSight = true;
        it->lastSeen = t;
        it->distance = distance;
        ++inSight;
    }
    // A reaction for each enemy just noticed, longer with more in sight to choose from; drawn
    // round the skill's figure as a person's reaction times spread.
    for (KnownEnemy& known : enemies_)
        if (known.inSight && known.actAt < 0.0)
            known.actAt =
                known.firstSeen + skill_.reactionWith(inSight) * (0.8f + 0.4f * random_.value());
    // A glimpse that lapses is dropped, so the enemy must be looked at afresh when it shows again.
    std::erase_if(glimpses_, [](const Glimpse& g) { return !g.seen || !g.object; });
    // An enemy whose marker went has fallen (the minimap drops it) and is no threat; one whose
    // object is gone is forgotten.
    const auto& live = kit::MinimapMarker::live(runtime_);
    for (KnownEnemy& known : enemies_) {
        const sl::GameObject* object = known.object.get();
        if (!object || known.down) continue;
        const bool marked = std::any_of(live.begin(), live.end(), [&](const kit::MinimapMarker* m) {
            return &m->gameObject() == object;
        });
        // The entry stays in the list while its object exists, so users must test down as well as
        // inSight.
        if (!marked) known.down = true;
    }
    std::erase_if(enemies_, [](const KnownEnemy& k) { return !k.object; });
}

void BotBody::readRadar() {
    radar_.clear();
    const kit::Minimap* map = minimap_.get();
    if (!map || !map->isActiveAndEnabled()) return;
    const float scale = map->scale();
    // The scale divides the dot positions below, so a map that is not set up is skipped.
    if (scale <= 0.0f) return;
    const glm::vec3 at = position();
    const float heading = map->rotateWithView ? glm::radians(yaw()) : 0.0f;
    // Undoes the map's drawing: up is the way the top of the map points. With the view at yaw 90,
    // scale 2 and a dot at (0, 10), the result lies 5 units along +X from the player.
    const glm::vec3 up(std::sin(heading), 0.0f, std::cos(heading));
    const glm::vec3 right(up.z, 0.0f, -up.x);
    for (const kit::MinimapDot& dot : map->dots())
        radar_.push_back(at + (right * dot.position.x + up * dot.position.y) / scale);
}

void BotBody::seePickups() {
    if (!pickupsListed_) {
        // The scan over all components happens once per level, so only pick-ups active at that
        // time are considered.
        pickupsListed_ = true;
        for (sl::Component* c : runtime_.components())
            if (auto* pickup = dynamic_cast<kit::AmmoPickup*>(c);
                pickup && pickup->gameObject().activeInHierarchy())
                allPickups_.push_back(
                    {&pickup->gameObject(), pickup->gameObject().transform().worldPosition()});
    }
    // Known pick-ups that were taken or switched off are dropped here, without needing to be in
    // view.
    std::erase_if(pickups_, [](const KnownPickup& p) {
        const sl::GameObject* o = p.object.get();
        return !o || !o->activeInHierarchy();
    });
    const glm::vec3 from = eye();
    for (auto it = allPickups_.begin(); it != allPickups_.end();) {
        const sl::GameObject* object = it->object.get();
        if (!object || !object->activeInHierarchy()) {
            it = allPickups_.erase(it);
            continue;
        }
        const glm::vec3 to = it->position - from;
        const float distance = glm::length(to);
        if (distance > 1e-3f && distance < kSightRange && onScreen(it->position)) {
            // A pick-up is a trigger: the ray passes it, so anything hit before it hides it.
            sl::RayQuery ray;
            ray.origin = from;
            ray.direction = to;
            ray.maxDistance = distance - 0.3f;
            ray.ignore = &player_->gameObject();
            if (!sl::PhysicsWorld::of(runtime_).raycast(ray)) {
                // Once seen, an item moves to the known list and stays known out of sight. The
                // erase yields the next entry, so the loop must not step again.
                pickups_.push_back(*it);
                it = allPickups_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// Resolves a path through a small cache, so the scene is searched only for paths not yet found.
sl::GameObject* BotBody::objectAt(std::string_view path) const {
    for (CachedPath& cached : paths_) {
        if (cached.path != path) continue;
        // One that was not there (or has gone) is looked for again.
        if (!cached.object) cached.object = runtime_.objectAtPath(path);
        return cached.object.get();
    }
    sl::GameObject* object = runtime_.objectAtPath(path);
    // A null result is cached too, but the branch above searches again for an empty entry, so an
    // object that appears later is found.
    paths_.push_back({std::string(path), object});
    return object;
}

bool BotBody::shown(std::string_view path) const {
    const sl::GameObject* object = objectAt(path);
    return object && object->activeInHierarchy();
}

bool BotBody::canWalk() const {
    // A level without a touch rig is played with keys only.
    return !objectAt(kMovementStick) || shown(kMovementStick);
}

bool BotBody::canChangeGun() const {
    return !objectAt(kWeaponButton) || shown(kWeaponButton);
}

// Casts along the view rather than toward the target, so it tells what stands in the line of fire
// right now. The ray ends 0.5 short of the target, and hitting the target itself is not a block.
bool BotBody::lineBlocked(const sl::GameObject& target, float distance) const {
    const kit::Player* player = player_.get();
    if (!player) return false;
    sl::RayQuery ray;
    ray.origin = eye();
    ray.direction = viewDirection();
    ray.maxDistance = std::max(distance - 0.5f, 0.0f);
    ray.ignore = &player->gameObject();
    const auto hit = sl::PhysicsWorld::of(runtime_).raycast(ray);
    return hit && !within(hit->object, target);
}

bool BotBody::reachable(const glm::vec3& goal) const {
    const sl::NavMeshSurface* surface = surface_.get();
    if (!surface) return false;
    // The path goes into scratchPath_ so that this question does not overwrite the corners
    // walkTo() is following.
    return surface->findPath(position(), goal, scratchPath_);
}

glm::vec3 BotBody::walkable(const glm::vec3& point, float reach) const {
    const sl::NavMeshSurface* surface = surface_.get();
    // With no mesh, or no mesh point within reach, the point comes back unchanged, so the result
    // is not proof of walkable ground.
    if (!surface || !surface->mesh()) return point;
    return surface->mesh()->nearestPoint(point, reach).value_or(point);
}

// ---------------------------------------------------------------------------------------------
// [Hands]

void BotBody::findRig() {
    rigFound_ = true;
    buttons_.clear();
    hasLookArea_ = false;
    stickReach_ = 0.0f;
    // The layout is kept in layout_, where touchFrame() later finds the centre of each button.
    sl::layoutCanvases(runtime_, layout_);
    const sl::GameObject* rig = objectAt(kTouchRig);
    if (!rig) return;
    int pointer = 2;
    for (const sl::CanvasRect& rect : layout_) {
        sl::GameObject* object = rect.object;
        // Only direct children of the rig are taken as controls.
        if (!object || object->parent() != rig) continue;
        if (const auto* button = object->getComponent<kit::TouchButton>()) {
            // Fingers 2 to 9, leaving the tap finger (5) to the canvas controls.
            if (pointer == kTapPointer) ++pointer;
            if (pointer >= sl::Input::kMaxPointers) continue;
            buttons_.push_back({button->keyCode, object, pointer++});
        } else if (const auto* stick = object->getComponent<kit::TouchJoystick>()) {
            stickCentre_ = rect.center();
            const float width = rect.max.x - rect.min.x;
            // Turns the stick's radius into screen pixels: a rect 200 wide drawn 300 wide gives a
            // scale of 1.5, so a radius of 80 reaches 120.
            const float scale =
                rect.rect && rect.rect->size.x > 0.0f ? width / rect.rect->size.x : 1.0f;
            stickReach_ = stick->radius * scale;
        } else if (object->getComponent<kit::TouchLookArea>()) {
            // Without a point that can be touched there is no look area, and turns go out as plain
            // look motion in endFrame().
            if (const auto point = sl::tapPoint(layout_, *object)) {
                hasLookArea_ = true;
                lookMin_ = rect.min;
                lookMax_ = rect.max;
                // The thumb rests right of the middle, clear of the stick's side.
                lookAnchor_ = glm::mix(rect.min, rect.max, glm::vec2(0.62f, 0.45f));
                if (!sl::hitTest(layout_, lookAnchor_) ||
                    sl::hitTest(layout_, lookAnchor_) != object)
                    lookAnchor_ = *point;
            }
        }
    }
}

// A hidden button gives null, so its key is left in the lists and goes out as a key press.
BotBody::RigButton* BotBody::rigButton(int key) {
    for (RigButton& b : buttons_) {
        const sl::GameObject* o = b.object.get();
        if (b.key == key && o && o->activeInHierarchy()) return &b;
    }
    return nullptr;
}

// Lifts the rig's fingers and clears their flags, so the next touch begins with a fresh press. The
// tap finger is not among them; tapUpPending_ tracks that one.
void BotBody::liftFingers(bool cancel) {
    sl::InputQueue& queue = runtime_.inputQueue();
    const auto lift = [&](int pointer) {
        if (cancel)
            (void)queue.pointerCancel(pointer);
        else
            (void)queue.pointerUp(pointer);
    };
    for (RigButton& b : buttons_) {
        if (b.down) lift(b.pointer);
        b.down = b.upNext = false;
    }
    if (stickDown_) lift(kStickPointer);
    if (lookDown_) lift(kLookPointer);
    stickDown_ = lookDown_ = false;
}

void BotBody::touchFrame(sl::InputQueue& queue) {
    // Keys with a button on the rig are pressed on it by a finger; the others stay keys (a
    // level without a rig is played with keys).
    for (RigButton& b : buttons_) {
        const bool wanted = std::find(wanted_.begin(), wanted_.end(), b.key) != wanted_.end();
        const bool tapped = std::find(taps_.begin(), taps_.end(), b.key) != taps_.end();
        const sl::GameObject* object = b.object.get();
        const bool shown = object && object->activeInHierarchy();
        // A finger rises when its tap is over, its key is no longer wanted or its button has
        // vanished.
        if (b.down && (b.upNext || !wanted || !shown)) {
            (void)queue.pointerUp(b.pointer);
            b.down = b.upNext = false;
            continue;  // a finger lifted comes down again a frame later
        }
        if (!b.down && shown && (wanted || tapped)) {
            for (const sl::CanvasRect& rect : layout_)
                if (rect.object == object) (void)queue.pointerDown(b.pointer, rect.center());
            b.down = true;
            // A finger put down only for a tap is marked to rise in the next frame; one for a held
            // key stays until the wish ends.
            b.upNext = !wanted;
        }
    }
    const auto onRig = [&](int key) { return rigButton(key) != nullptr; };
    // Keys served by a finger leave the lists only now, because the loop above still had to read
    // them.
    std::erase_if(wanted_, onRig);
    std::erase_if(taps_, onRig);
    // The stick: the thumb goes down on its middle and pushes toward the way wanted.
    if (stickReach_ > 0.0f && stickWant_ != glm::vec2(0.0f) && canWalk()) {
        if (!stickDown_) {
            (void)queue.pointerDown(kStickPointer, stickCentre_);
            stickDown_ = true;
            stickAt_ = stickCentre_;
        }
        const glm::vec2 to = stickCentre_ + stickWant_ * stickReach_;
        // Moves of half a pixel or less are not sent, so a steady direction queues nothing new.
        if (glm::length(to - stickAt_) > 0.5f) {
            (void)queue.pointerMove(kStickPointer, to);
            stickAt_ = to;
        }
    } else if (stickDown_) {
        (void)queue.pointerUp(kStickPointer);
        stickDown_ = false;
    }
    // The wish lasts one frame; unless moveToward() renews it, the thumb lifts in the next.
    stickWant_ = glm::vec2(0.0f);
    // Looking: the other thumb drags on the look area; at its edge it lifts and comes down
    // again at its resting place, as a thumb does.
    const kit::Player* player = player_.get();
    if (hasLookArea_ && player && player->lookArea && lookDegrees_ != glm::vec2(0.0f)) {
        const float sensitivity =
            player->touchLookSensitivity > 0.0f ? player->touchLookSensitivity : 0.25f;
        // Degrees become drag pixels by the touch sensitivity: 5 degrees at 0.25 is a drag of 20
        // pixels.
        const glm::vec2 pixels = lookDegrees_ / sensitivity;
        if (!lookDown_) {
            (void)queue.pointerDown(kLookPointer, lookAnchor_);
            lookDown_ = true;
            lookAt_ = lookAnchor_;
        }
        const glm::vec2 to = lookAt_ + pixels;
        // Within 4 pixels of the edge the thumb lifts and this frame's turn is not made. lookAt()
        // and aimAt() measure from the real view, so the next frame still sees what is left to
        // turn.
        if (to.x < lookMin_.x + 4.0f || to.x > lookMax_.x - 4.0f || to.y < lookMin_.y + 4.0f ||
            to.y > lookMax_.y - 4.0f) {
            (void)queue.pointerUp(kLookPointer);
            lookDown_ = false;
        } else {
            (void)queue.pointerMove(kLookPointer, to);
            lookAt_ = to;
        }
        // The thumb stays on the glass between drags and lifts after a second without one.
        lookedAt_ = now();
        // Cleared so that endFrame() does not queue the same turn again as look motion.
        lookDegrees_ = glm::vec2(0.0f);
    } else if (lookDown_ && now() - lookedAt_ > 1.0) {
        (void)queue.pointerUp(kLookPointer);
        lookDown_ = false;
    }
}

void BotBody::turn(float yawDegrees, float pitchDegrees) {
    // Caps the length of the turn and not each axis, which keeps its direction. At 360 degrees a
    // second and 1/60 s the cap is 6, so a wish of (8, 6) becomes (4.8, 3.6).
    const float most = skill_.turnRateDegrees * frameSeconds();
    const glm::vec2 want(yawDegrees, pitchDegrees);
    const float length = glm::length(want);
    lookDegrees_ += length > most && length > 0.0f ? want * (most / length) : want;
}

bool BotBody::lookAt(const glm::vec3& point, float toleranceDegrees) {
    const glm::vec3 to = point - eye();
    const float flat = glm::length(glm::vec2(to.x, to.z));
    // A point at the eye has no direction, so it counts as looked at.
    if (flat < 1e-4f && std::abs(to.y) < 1e-4f) return true;
    const float wantYaw = glm::degrees(std::atan2(to.x, to.z));
    const float wantPitch = glm::degrees(std::atan2(to.y, flat));
    const float dYaw = wrapDegrees(wantYaw - yaw());
    const float dPitch = wantPitch - pitch();
    turn(dYaw, dPitch);
    // The error is the one before this frame's turn, so true means the view was already close
    // enough.
    return std::hypot(dYaw, dPitch) <= toleranceDegrees;
}

float BotBody::aimAt(const glm::vec3& point, float radiusDegrees, const glm::vec3& velocity) {
    const double t = now();
    const float dt = frameSeconds();
    // The floor keeps a tiny or distant target from asking for endless corrections.
    const float radius = std::max(radiusDegrees, 0.05f);
    const glm::vec2 view(yaw(), pitch());
    const glm::vec2 goal = anglesOf(point - eye_);
    // Pursuit: the hand follows a share of the target's motion across the view.
    const glm::vec2 drift = wrapAngles(anglesOf(point + velocity * 0.1f - eye_) - goal) / 0.1f;
    const glm::vec2 carry = drift * skill_.pursuit * dt;
    if (reach_.active) {
        // Both ends shift together, so a movement under way keeps its shape while following the
        // target.
        reach_.from += carry;
        reach_.to += carry;
    }
    const bool moving = reach_.active && t < reach_.start + reach_.seconds;
    if (!moving) {
        const glm::vec2 error = wrapAngles(goal - view);
        const float off = glm::length(error);
        // For a radius of 1 degree, an error up to 0.6 is left alone. Beyond it a fresh movement
        // starts from the present view, which is also how a miss gets corrected.
        if (off > radius * kSettledRadii) {
            // A new aimed movement, ballistic: its time by Fitts' law (and no faster than the
            // hand turns), its end spread round the goal in proportion to its length, a little
            // past it on average.
            const glm::vec2 along = error / off;
            // At right angles to the way to the goal. Scatter along the way is drawn at twice the
            // spread of scatter across it.
            const glm::vec2 across(-along.y, along.x);
            // Longer movements land less exactly: with an aim error of 2, a reach of 20 degrees
            // has a spread of 2.1 and one of 2 degrees has 0.3.
            const float spread = skill_.aimErrorDegrees * (off / 20.0f + 0.05f);
            const float length = off * (1.0f + skill_.overshoot) + gauss(random_) * spread;
            const glm::vec2 to = view + along * length + across * (gauss(random_) * spread * 0.5f);
            // The minimum-jerk curve peaks at 1.875 times its mean speed, so the second bound
            // keeps that peak within the turn rate. Turning 90 degrees at 360 a second takes at
            // least 0.47 s.
            const float seconds = std::max(skill_.movementSeconds(off, 2.0f * radius),
                                           1.875f * off / std::max(skill_.turnRateDegrees, 1.0f));
            reach_ = Reach{true, view, to, t, seconds, goal, 0.0f};
        } else {
            reach_.active = false;
        }
    }
    glm::vec2 want = view + carry;
    float tau = 1.0f;
    if (reach_.active) {
        // The share is taken at the end of this frame, because the motion queued now covers the
        // coming step.
        tau = reach_.seconds > 0.0f ? static_cast<float>((t + dt - reach_.start) / reach_.seconds)
                                    : 1.0f;
        want = reach_.from + (reach_.to - reach_.from) * minimumJerk(tau);
    }
    // The tremor moves the view by its change this frame.
    const float sigma = skill_.aimErrorDegrees * kTremorShare;
    // Limited to 1 so that a long frame replaces the old tremor entirely instead of overshooting
    // past it.
    const float pull = std::min(dt / kTremorSeconds, 1.0f);
    const glm::vec2 tremor = tremor_ * (1.0f - pull) + glm::vec2(gauss(random_), gauss(random_)) *
                                                           (sigma * std::sqrt(2.0f * pull));
    // Only the change is added. Adding the whole tremor each frame would pile up and make the view
    // wander off.
    want += tremor - tremor_;
    tremor_ = tremor;
    want.y = std::clamp(want.y, -kPitchLimit, kPitchLimit);
    // Added directly rather than through turn(), whose cap would bend the planned movement.
    lookDegrees_ += wrapAngles(want - view);
    // What the bot sees of its aim once the view is steady enough for its trigger finger: the
    // crosshair against the target.
    const float steady = std::clamp(kSteadyShare - 0.4f * (skill_.tolerance - 1.0f), 0.4f, 0.95f);
    if (tau < steady) return kMoving;
    // Measured from where the view should be after this frame's motion, not from where it is now.
    return glm::length(wrapAngles(goal - want));
}

void BotBody::moveToward(const glm::vec3& direction, bool run) {
    const glm::vec2 flat(direction.x, direction.z);
    // No direction or no usable stick means no walk, and walkedThisFrame_ stays false.
    if (glm::length(flat) < 1e-4f || !canWalk()) return;
    walkedThisFrame_ = true;
    // The angle of the wanted direction off the view; on glass the stick goes that way, on a
    // keyboard the keys nearest it (8 ways).
    const float angle = wrapDegrees(glm::degrees(std::atan2(flat.x, flat.y)) - yaw());
    if (input_ == BotInput::Touch && stickReach_ > 0.0f) {
        stickWant_ = glm::vec2(std::sin(glm::radians(angle)), std::cos(glm::radians(angle)));
        // Running is a separate action on top of the stick, so it goes through hold() like other
        // keys.
        if (run) hold(kit::PlayerAction::Run);
        return;
    }
    // Facing yaw 90 and wanting to go along +Z gives an angle of -90, sector -2 and case 6, the
    // left key. Sectors -4 and 4 both become case 4, straight back.
    const int sector = static_cast<int>(std::lround(angle / 45.0f));  // -4..4
    switch ((sector + 8) % 8) {
        case 0:
            wantKey(kit::kMoveForwardKey);
            break;
        case 1:
            wantKey(kit::kMoveForwardKey), wantKey(kit::kMoveRightKey);
            break;
        case 2:
            wantKey(kit::kMoveRightKey);
            break;
        case 3:
            wantKey(kit::kMoveBackKey), wantKey(kit::kMoveRightKey);
            break;
        case 4:
            wantKey(kit::kMoveBackKey);
            break;
        case 5:
            wantKey(kit::kMoveBackKey), wantKey(kit::kMoveLeftKey);
            break;
        case 6:
            wantKey(kit::kMoveLeftKey);
            break;
        case 7:
            wantKey(kit::kMoveForwardKey), wantKey(kit::kMoveLeftKey);
            break;
        default:
            break;
    }
    if (run) hold(kit::PlayerAction::Run);
}

// Call this in each frame of a walk: a call asks for one frame of movement and returns true once
// within reach, asking for none.
bool BotBody::walkTo(const glm::vec3& goal, float within, bool run) {
    const glm::vec3 at = position();
    if (horizontalDistance(at, goal) <= within) {
        hasPath_ = false;
        return true;
    }
    const sl::NavMeshSurface* surface = surface_.get();
    // Small shifts of the goal keep the old path; more than 0.75 units, or no path at all, calls
    // for a new one.
    const bool goalMoved = !hasPath_ || horizontalDistance(goal, pathGoal_) > 0.75f;
    // The interval also limits failed searches, so an unreachable goal does not cost a path search
    // every frame.
    if ((goalMoved || stuck_) && now() >= nextPath_ && surface) {
        nextPath_ = now() + kRepathInterval;
        (void)surface->findPath(at, goal, corners_);
        // The first corner is taken as the starting point and skipped when there are others.
        corner_ = corners_.size() > 1 ? 1 : 0;
        hasPath_ = !corners_.empty();
        pathGoal_ = goal;
        // A new path gets a full second to show headway before it too can count as stuck.
        stuck_ = false;
        progressFrom_ = at;
        progressSince_ = now();
    }
    // Without a path the bot heads straight for the goal.
    glm::vec3 next = goal;
    if (hasPath_) {
        // Several close corners can be passed in one frame, but never the last, which stays the
        // target.
        while (corner_ + 1 < corners_.size() &&
               horizontalDistance(at, corners_[corner_]) <= kCornerReach)
            ++corner_;
        if (corner_ < corners_.size()) next = corners_[corner_];
    }
    if (horizontalDistance(at, progressFrom_) >= kStuckHeadway) {
        progressFrom_ = at;
        progressSince_ = now();
    } else if (now() - progressSince_ > kStuckSeconds) {
        stuck_ = true;
    }
    moveToward(next - at, run);
    // The jump is asked for again in each frame until a new path clears stuck_.
    if (stuck_) hold(kit::PlayerAction::Jump);
    return false;
}

// Withdraws the movement asked for earlier in this frame. The actual release comes in endFrame(),
// and a run key already asked for stays.
void BotBody::stop() {
    stickWant_ = glm::vec2(0.0f);
    std::erase_if(wanted_, [](int code) {
        return code == kit::kMoveForwardKey || code == kit::kMoveBackKey ||
               code == kit::kMoveLeftKey || code == kit::kMoveRightKey;
    });
    walkedThisFrame_ = false;
}

void BotBody::wantKey(int code) {
    // Each key is listed once, so several callers can ask for it and it is still pressed only
    // once.
    if (std::find(wanted_.begin(), wanted_.end(), code) == wanted_.end()) wanted_.push_back(code);
}

void BotBody::holdKey(int code) {
    wantKey(code);
}

void BotBody::tapKey(int code) {
    if (std::find(taps_.begin(), taps_.end(), code) == taps_.end()) taps_.push_back(code);
}

bool BotBody::pressControl(std::string_view path, TapAim aim) {
    const sl::GameObject* object = objectAt(path);
    return object && pressControl(*object, aim);
}

bool BotBody::pressControl(const sl::GameObject& control, TapAim aim) {
    // One tap at a time: a new one is refused while another waits to go down or come up. True
    // means only that the tap is noted; endFrame() queues it.
    if (tapUpPending_ || tapDown_ || !control.activeInHierarchy()) return false;
    // Laid out afresh, since the stored layout may be old or, in desktop mode, never made.
    sl::layoutCanvases(runtime_, layout_);
    std::optional<glm::vec2> point;
    // Centre takes the middle of the shown rect as it stands; the other way asks tapPoint() for a
    // place, which may find none.
    if (aim == TapAim::Centre) {
        for (const sl::CanvasRect& rect : layout_)
            if (rect.object == &control && rect.shown) point = rect.center();
    } else {
        point = sl::tapPoint(layout_, control);
    }
    if (!point) return false;
    tapAt_ = *point;
    tapDown_ = true;
    return true;
}

}  // namespace game::bot
