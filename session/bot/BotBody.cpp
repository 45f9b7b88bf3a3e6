#include "session/bot/BotBody.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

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
#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "runtime/ui/HitTest.hpp"

namespace game::bot {

namespace {

constexpr std::string_view kMovementStick = "Canvas/GamePlay/TouchRig/Movement";
constexpr std::string_view kWeaponButton = "Canvas/GamePlay/WeaponButton";
constexpr float kChestHeight = 0.8f;
constexpr float kHeadHeight = 1.6f;
constexpr float kCornerReach = 0.35f;  // a path corner counts as reached this close
constexpr float kStuckSeconds = 1.0f;
constexpr float kStuckHeadway = 0.3f;  // units walked in kStuckSeconds, at least

float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Whether `object` is `root` or lies below it.
bool within(const sl::GameObject* object, const sl::GameObject& root) {
    for (; object; object = object->parent())
        if (object == &root) return true;
    return false;
}

float wrapDegrees(float degrees) {
    return std::remainder(degrees, 360.0f);
}

}  // namespace

BotBody::BotBody(sl::Runtime& runtime, const BotSkill& skill, std::uint64_t seed)
    : runtime_(runtime), skill_(skill), random_(seed) {
    wanted_.reserve(16);
    held_.reserve(16);
    taps_.reserve(8);
    enemies_.reserve(16);
    radar_.reserve(16);
    corners_.reserve(32);
    scratchPath_.reserve(32);
}

BotBody::~BotBody() {
    sl::InputQueue& queue = runtime_.inputQueue();
    for (const int code : held_) queue.releaseKey(code);
    if (tapUpPending_) (void)queue.pointerCancel(kTapPointer);
}

double BotBody::now() const {
    return runtime_.time().unscaledTime;
}

float BotBody::frameSeconds() const {
    return std::max(runtime_.time().unscaledDeltaTime, 0.0f);
}

bool BotBody::paused() const {
    return runtime_.timeScale() <= 0.0f;
}

bool BotBody::dead() const {
    const kit::Player* player = player_.get();
    return !player || player->dead();
}

// ---------------------------------------------------------------------------------------------
// [Frame]

bool BotBody::beginFrame() {
    restarted_ = false;
    wanted_.clear();
    taps_.clear();
    lookDegrees_ = glm::vec2(0.0f);
    walkedThisFrame_ = false;
    tapDown_ = false;
    findLevel();
    if (!player_) return false;
    seeSelf();
    if (now() >= nextLook_) {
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
    if (!walkedThisFrame_) progressSince_ = now();
    // Held keys not asked for go up; asked ones not held go down.
    for (std::size_t i = 0; i < held_.size();) {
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
        const float sensitivity =
            player && player->lookSensitivity > 0.0f ? player->lookSensitivity : 0.15f;
        queue.look(lookDegrees_ / sensitivity);
    }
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
    if (player == player_.get()) return;
    player_ = player;
    forget();
    if (!player) return;
    restarted_ = true;
    holder_ = player->getComponent<kit::WeaponHolder>();
    minimap_ = runtime_.findComponent<kit::Minimap>();
    surface_ = runtime_.findComponent<sl::NavMeshSurface>();
    level_ = runtime_.store().getInt("level", 1);
}

void BotBody::forget() {
    enemies_.clear();
    radar_.clear();
    pickups_.clear();
    allPickups_.clear();
    pickupsListed_ = false;
    hasPath_ = false;
    corners_.clear();
    stuck_ = false;
    nextLook_ = 0.0;
    nextPickupLook_ = 0.0;
    nextPath_ = 0.0;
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
    ray.maxDistance = distance + 0.5f;
    ray.ignore = &player->gameObject();
    const auto hit = sl::PhysicsWorld::of(runtime_).raycast(ray);
    return hit && within(hit->object, target);
}

void BotBody::look() {
    const glm::vec3 from = eye();
    const glm::vec3 view = viewDirection();
    const float minCos = std::cos(glm::radians(kViewHalfAngle));
    const double t = now();
    for (KnownEnemy& known : enemies_) known.inSight = false;
    for (const kit::MinimapMarker* marker : kit::MinimapMarker::live(runtime_)) {
        sl::GameObject& object = marker->gameObject();
        const bool soldierOrZombie =
            object.getComponent<kit::Enemy>() || object.getComponent<kit::EnemyBody>();
        if (!soldierOrZombie) continue;
        const glm::vec3 feet = object.transform().worldPosition();
        const kit::BodyPart* part = object.getComponentInChildren<kit::BodyPart>();
        const glm::vec3 head = part ? part->gameObject().transform().worldPosition()
                                    : feet + glm::vec3(0.0f, kHeadHeight, 0.0f);
        const glm::vec3 chest = feet + glm::vec3(0.0f, kChestHeight, 0.0f);
        const glm::vec3 toChest = chest - from;
        const float distance = glm::length(toChest);
        if (distance <= 1e-3f || distance > kSightRange) continue;
        const bool inCone = glm::dot(toChest / distance, view) >= minCos ||
                            glm::dot(glm::normalize(head - from), view) >= minCos;
        if (!inCone) continue;
        if (!visible(object, head) && !visible(object, chest)) continue;
        auto it = std::find_if(enemies_.begin(), enemies_.end(),
                               [&](const KnownEnemy& k) { return k.object.get() == &object; });
        if (it == enemies_.end()) {
            KnownEnemy fresh;
            fresh.object = &object;
            const kit::EnemyAI* ai = object.getComponent<kit::EnemyAI>();
            fresh.zombie = ai && ai->kind == kit::EnemyKind::Zombie;
            fresh.firstSeen = t;
            enemies_.push_back(fresh);
            it = enemies_.end() - 1;
        } else if (t - it->lastSeen > 1.0) {
            it->firstSeen = t;  // out of sight for a while: it takes a moment to react again
        }
        it->feet = feet;
        it->head = head;
        it->chest = chest;
        it->inSight = true;
        it->lastSeen = t;
        it->distance = distance;
    }
    // An enemy whose marker went has fallen (the minimap drops it) and is no threat; one whose
    // object is gone is forgotten.
    const auto& live = kit::MinimapMarker::live(runtime_);
    for (KnownEnemy& known : enemies_) {
        const sl::GameObject* object = known.object.get();
        if (!object || known.down) continue;
        const bool marked = std::any_of(live.begin(), live.end(), [&](const kit::MinimapMarker* m) {
            return &m->gameObject() == object;
        });
        if (!marked) known.down = true;
    }
    std::erase_if(enemies_, [](const KnownEnemy& k) { return !k.object; });
}

void BotBody::readRadar() {
    radar_.clear();
    const kit::Minimap* map = minimap_.get();
    if (!map || !map->isActiveAndEnabled()) return;
    const float scale = map->scale();
    if (scale <= 0.0f) return;
    const glm::vec3 at = position();
    const float heading = map->rotateWithView ? glm::radians(yaw()) : 0.0f;
    const glm::vec3 up(std::sin(heading), 0.0f, std::cos(heading));
    const glm::vec3 right(up.z, 0.0f, -up.x);
    for (const kit::MinimapDot& dot : map->dots())
        radar_.push_back(at + (right * dot.position.x + up * dot.position.y) / scale);
}

void BotBody::seePickups() {
    if (!pickupsListed_) {
        pickupsListed_ = true;
        for (sl::Component* c : runtime_.components())
            if (auto* pickup = dynamic_cast<kit::AmmoPickup*>(c);
                pickup && pickup->gameObject().activeInHierarchy())
                allPickups_.push_back(
                    {&pickup->gameObject(), pickup->gameObject().transform().worldPosition()});
    }
    std::erase_if(pickups_, [](const KnownPickup& p) {
        const sl::GameObject* o = p.object.get();
        return !o || !o->activeInHierarchy();
    });
    const glm::vec3 from = eye();
    const glm::vec3 view = viewDirection();
    const float minCos = std::cos(glm::radians(kViewHalfAngle));
    for (auto it = allPickups_.begin(); it != allPickups_.end();) {
        const sl::GameObject* object = it->object.get();
        if (!object || !object->activeInHierarchy()) {
            it = allPickups_.erase(it);
            continue;
        }
        const glm::vec3 to = it->position - from;
        const float distance = glm::length(to);
        if (distance > 1e-3f && distance < kSightRange && glm::dot(to / distance, view) >= minCos) {
            // A pick-up is a trigger: the ray passes it, so anything hit before it hides it.
            sl::RayQuery ray;
            ray.origin = from;
            ray.direction = to;
            ray.maxDistance = distance - 0.3f;
            ray.ignore = &player_->gameObject();
            if (!sl::PhysicsWorld::of(runtime_).raycast(ray)) {
                pickups_.push_back(*it);
                it = allPickups_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

sl::GameObject* BotBody::objectAt(std::string_view path) const {
    for (CachedPath& cached : paths_) {
        if (cached.path != path) continue;
        // One that was not there (or has gone) is looked for again.
        if (!cached.object) cached.object = runtime_.objectAtPath(path);
        return cached.object.get();
    }
    sl::GameObject* object = runtime_.objectAtPath(path);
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

bool BotBody::onCrosshair(const sl::GameObject& target, float range) const {
    const kit::Player* player = player_.get();
    if (!player) return false;
    sl::RayQuery ray;
    ray.origin = eye();
    ray.direction = viewDirection();
    ray.maxDistance = range;
    ray.ignore = &player->gameObject();
    const auto hit = sl::PhysicsWorld::of(runtime_).raycast(ray);
    return hit && within(hit->object, target);
}

bool BotBody::reachable(const glm::vec3& goal) const {
    const sl::NavMeshSurface* surface = surface_.get();
    if (!surface) return false;
    return surface->findPath(position(), goal, scratchPath_);
}

glm::vec3 BotBody::walkable(const glm::vec3& point, float reach) const {
    const sl::NavMeshSurface* surface = surface_.get();
    if (!surface || !surface->mesh()) return point;
    return surface->mesh()->nearestPoint(point, reach).value_or(point);
}

// ---------------------------------------------------------------------------------------------
// [Hands]

void BotBody::turn(float yawDegrees, float pitchDegrees) {
    const float most = skill_.turnRateDegrees * frameSeconds();
    const glm::vec2 want(yawDegrees, pitchDegrees);
    const float length = glm::length(want);
    lookDegrees_ += length > most && length > 0.0f ? want * (most / length) : want;
}

bool BotBody::lookAt(const glm::vec3& point, float toleranceDegrees) {
    const glm::vec3 to = point - eye();
    const float flat = glm::length(glm::vec2(to.x, to.z));
    if (flat < 1e-4f && std::abs(to.y) < 1e-4f) return true;
    const float wantYaw = glm::degrees(std::atan2(to.x, to.z));
    const float wantPitch = glm::degrees(std::atan2(to.y, flat));
    const float dYaw = wrapDegrees(wantYaw - yaw());
    const float dPitch = wantPitch - pitch();
    turn(dYaw, dPitch);
    return std::hypot(dYaw, dPitch) <= toleranceDegrees;
}

void BotBody::moveToward(const glm::vec3& direction, bool run) {
    const glm::vec2 flat(direction.x, direction.z);
    if (glm::length(flat) < 1e-4f || !canWalk()) return;
    walkedThisFrame_ = true;
    // The angle of the wanted direction off the view, and the keys nearest it (8 ways).
    const float angle = wrapDegrees(glm::degrees(std::atan2(flat.x, flat.y)) - yaw());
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

bool BotBody::walkTo(const glm::vec3& goal, float within, bool run) {
    const glm::vec3 at = position();
    if (horizontalDistance(at, goal) <= within) {
        hasPath_ = false;
        return true;
    }
    const sl::NavMeshSurface* surface = surface_.get();
    const bool goalMoved = !hasPath_ || horizontalDistance(goal, pathGoal_) > 0.75f;
    if ((goalMoved || stuck_) && now() >= nextPath_ && surface) {
        nextPath_ = now() + kRepathInterval;
        (void)surface->findPath(at, goal, corners_);
        corner_ = corners_.size() > 1 ? 1 : 0;
        hasPath_ = !corners_.empty();
        pathGoal_ = goal;
        stuck_ = false;
        progressFrom_ = at;
        progressSince_ = now();
    }
    glm::vec3 next = goal;
    if (hasPath_) {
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
    if (stuck_) hold(kit::PlayerAction::Jump);
    return false;
}

void BotBody::stop() {
    std::erase_if(wanted_, [](int code) {
        return code == kit::kMoveForwardKey || code == kit::kMoveBackKey ||
               code == kit::kMoveLeftKey || code == kit::kMoveRightKey;
    });
    walkedThisFrame_ = false;
}

void BotBody::wantKey(int code) {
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
    if (tapUpPending_ || tapDown_ || !control.activeInHierarchy()) return false;
    sl::layoutCanvases(runtime_, layout_);
    std::optional<glm::vec2> point;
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
