/*
 * Runs one weapon per frame: stored-bullet bookkeeping first, then either gun handling or the
 * release of a grenade throw. Without a WeaponHolder among its ancestors a weapon does only the
 * bookkeeping. The holder supplies the aiming view, says whether the weapon is current and may
 * act, and carries the throw's state, which the grenade reads and partly updates. Reloads, shot
 * spacing and the flash are deadlines in scaled time compared on later frames, so they stand still
 * while the time scale is 0.
 */
#include "kit/weapons/Weapon.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "kit/KitKeys.hpp"
#include "kit/combat/CombatTally.hpp"
#include "kit/combat/Damage.hpp"
#include "kit/controls/PlayerActions.hpp"
#include "kit/weapons/WeaponHolder.hpp"
#include "runtime/core/FieldRange.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/SaturatingAdd.hpp"
#include "runtime/models/Camera.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "runtime/physics/Rigidbody.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace kit {

namespace {

struct Aim {
    glm::vec3 origin;
    glm::vec3 forward;
    glm::vec3 right;
    glm::vec3 up;
};

// The world matrix's columns are right, up, forward (+Z) and position; normalizing the first three
// removes the object's scale, so offsets along them are in world units.
Aim aimOf(const sl::GameObject& view) {
    const glm::mat4 m = view.transform().worldMatrix();
    return {glm::vec3(m[3]), glm::normalize(glm::vec3(m[2])), glm::normalize(glm::vec3(m[0])),
            glm::normalize(glm::vec3(m[1]))};
}

sl::GameObject& rootOf(sl::GameObject& object) {
    sl::GameObject* o = &object;
    while (o->parent()) o = o->parent();
    return *o;
}

}  // namespace

WeaponShared& Weapon::shared(sl::Runtime& runtime) {
    return runtime.shared<WeaponShared>();
}

Weapon* Weapon::instance(sl::Runtime& runtime) {
    return shared(runtime).instance.get();
}

// The search starts at the parent, so a holder on the weapon's own object is not found; the
// nearest one above wins.
WeaponHolder* Weapon::holder() const {
    for (sl::GameObject* o = gameObject().parent(); o; o = o->parent())
        if (auto* h = o->getComponent<WeaponHolder>()) return h;
    return nullptr;
}

int Weapon::rounds() const {
    return sl::saturatingAdd(magazine, reserveAmmo);
}

void Weapon::addReserve(int amount) {
    reserveAmmo = sl::saturatingAdd(reserveAmmo, amount);
}

void Weapon::onFirstFrame() {
    // The level's ammunition offer watches `instance`, and that offer is about bullets: the
    // grenade holds exactly the stored grenades, so an ammunition grant could never fill it
    // and the offer would stop the level again each frame.
    if (!isGreande) shared(runtime()).instance = this;
}

// Dropping the deadline cancels a reload without losing rounds, since they move only in
// finishReload. Zoom is undone here because a disabled gun no longer gets the frames that would
// restore the camera.
void Weapon::onDisable() {
    reloadEnd_ = -1.0;
    sl::setActive(muzzleFlash, false);
    if (WeaponHolder* h = holder(); h && zoomed_) setZoom(*h, false);
}

void Weapon::onFrame() {
    bulletsRule();
    WeaponHolder* h = holder();
    if (!h) return;
    if (!isGreande) return gunFrame(*h);
    // Refreshed before the throw is handled, so the reserve follows changes other code made to the
    // store.
    if (holdsStoredGrenades(*h)) holdStoredGrenades();
    grenadeFrame(*h);
}

// For example, with 60 stored, a purchase flagged and a reserve of 90, the first weapon stores 150
// and clears the flag; a gun running after it takes the other branch and has 150 at once.
void Weapon::bulletsRule() {
    sl::SettingsStore& s = store();
    if (s.getInt(keys::kGiveBullets1) != 0) {
        s.setInt(keys::kGiveBullets, sl::saturatingAdd(s.getInt(keys::kGiveBullets), reserveAmmo));
        s.setInt(keys::kGiveBullets1, 0);
        s.setInt(keys::kNewBullets, 1);
    } else if (!isGreande && s.getInt(keys::kNewBullets) == 1) {
        reserveAmmo = s.getInt(keys::kGiveBullets);
    }
}

void Weapon::gunFrame(WeaponHolder& holder) {
    const double now = runtime().time().scaledTime;
    // The flash and reload deadlines are served before the check for the current weapon, so they
    // also complete on a gun that is not current but still gets frames.
    if (flashEnd_ >= 0.0 && now >= flashEnd_) {
        flashEnd_ = -1.0;
        sl::setActive(muzzleFlash, false);
    }
    if (reloading() && now >= reloadEnd_) finishReload();
    if (holder.current() != this) return;
    const bool act = holder.canAct() && !holder.isThrowing;
    const sl::Input& input = runtime().input();
    // Called every frame with the wanted state, so losing the right to act, or starting a throw,
    // also ends the zoom.
    setZoom(holder, act && input.keyHeld(actionKeys(PlayerAction::Zoom).key));
    if (!act) return;
    if (input.keyDown(actionKeys(PlayerAction::Reload).key)) Reload();
    const int fireKey = actionKeys(PlayerAction::Fire).key;
    const bool trigger = automatic ? input.keyHeld(fireKey) : input.keyDown(fireKey);
    // A reload started just above already blocks the trigger in this same frame.
    if (!trigger || reloading() || now < nextShot_) return;
    // With an empty reserve too, Reload does nothing and the trigger has no effect.
    if (magazine <= 0) return Reload();
    fire(holder);
    // Counted from this shot, not from the previous deadline, so a late frame is never made up by
    // a burst. At 8 shots a second, a shot at 10.0 allows the next from 10.125; a rate of 0 adds
    // no wait.
    nextShot_ = now + (fireRate > 0.0f ? 1.0 / fireRate : 0.0);
}

void Weapon::fire(WeaponHolder& holder) {
    --magazine;
    ++shotsFired_;
    if (sl::GameObject* flash = muzzleFlash.get()) {
        flash->setActive(true);
        flashEnd_ = runtime().time().scaledTime + flashSeconds;
    }
    sl::GameObject* view = holder.aim();
    // The round is already spent, so without a view it is still tallied, as a shot that landed on
    // no enemy.
    if (!view) return combatTally(runtime()).shot(std::nullopt);
    const Aim aim = aimOf(*view);
    sl::Random& random = runtime().random();
    // The tangent turns the angle into a sideways offset per unit of forward distance: 1 degree
    // gives about 0.017. The clamp keeps it between 0 and 1.
    const float tanSpread = std::tan(glm::radians(std::clamp(spread, 0.0f, 45.0f)));
    sl::RayQuery ray;
    ray.origin = aim.origin;
    ray.maxDistance = range;
    ray.ignore = &rootOf(holder.gameObject());
    // The round counts once, where its best pellet landed on an enemy (head before body).
    std::optional<HitPart> landed;
    for (int i = 0; i < std::max(pellets, 1); ++i) {
        const float dx = tanSpread > 0.0f ? random.range(-tanSpread, tanSpread) : 0.0f;
        const float dy = tanSpread > 0.0f ? random.range(-tanSpread, tanSpread) : 0.0f;
        ray.direction = aim.forward + aim.right * dx + aim.up * dy;
        const std::optional<sl::RayHit> hit = sl::PhysicsWorld::of(runtime()).raycast(ray);
        if (!hit) continue;
        const glm::vec3 point = hit->point;
        const glm::vec3 normal = hit->normal;
        // The smaller HitPart value is the better one, so this comparison depends on the order of
        // the enumerators.
        if (const std::optional<HitPart> part = enemyPartAt(*hit->object);
            part && (!landed || *part < *landed))
            landed = part;
        // Counted per pellet that did damage, unlike the single tally of the round after the loop.
        if (applyShotDamage(*hit->object, damage)) ++combatTally(runtime()).shotsLanded;
        // Lifted slightly along the surface normal so the mark does not lie exactly in the
        // surface.
        if (!hitMark.name.empty()) (void)runtime().instantiate(hitMark, point + normal * 0.01f);
    }
    combatTally(runtime()).shot(landed);
}

// Only sets the deadline. Asking again during a reload is refused, so repeated presses cannot push
// the end back.
void Weapon::Reload() {
    if (isGreande || reloading() || magazine >= magazineSize || reserveAmmo <= 0) return;
    reloadEnd_ = runtime().time().scaledTime + reloadTime;
}

void Weapon::finishReload() {
    reloadEnd_ = -1.0;
    // Worked out at the end of the reload, from the counts as they are then. With 12 of 30 loaded
    // and 10 in reserve, min(18, 10) moves 10, leaving 22 and 0.
    const int taken = std::min(magazineSize - magazine, reserveAmmo);
    if (taken <= 0) return;
    magazine += taken;
    reserveAmmo -= taken;
}

// The camera's field of view is saved only on the change into zoom; saving it again while zoomed
// would lose the original. The state flips only once a camera is found, so a failed attempt is
// tried again on a later call.
void Weapon::setZoom(WeaponHolder& holder, bool zoomed) {
    if (zoomed == zoomed_ || zoomFieldOfView <= 0.0f) return;
    sl::GameObject* view = holder.aim();
    sl::Camera* camera = view ? view->getComponent<sl::Camera>() : nullptr;
    if (!camera) return;
    zoomed_ = zoomed;
    if (zoomed) {
        unzoomedFieldOfView_ = camera->fieldOfView;
        camera->fieldOfView = zoomFieldOfView;
    } else {
        camera->fieldOfView = unzoomedFieldOfView_;
    }
}

void Weapon::grenadeFrame(WeaponHolder& holder) {
    if (!holder.isThrowing || holder.grenadeThrown) return;
    if (runtime().time().scaledTime < holder.releaseTime) return;
    releaseThrow(holder);
}

// A grenade with another number keeps its own magazine and reserve instead of mirroring the store.
bool Weapon::holdsStoredGrenades(const WeaponHolder& holder) const {
    return isGreande && weaponNumber == holder.grenadeWeaponNumber;
}

// The empty magazine makes rounds() equal the stored count: 3 stored reads as 0 + 3, and a
// negative count as 0.
void Weapon::holdStoredGrenades() {
    magazine = 0;
    reserveAmmo = std::max(store().getInt(keys::kGrenade), 0);
}

void Weapon::releaseThrow(WeaponHolder& holder) {
    if (holdsStoredGrenades(holder)) {
        // Marked before the count is checked, so a throw with nothing stored ends here instead of
        // being tried again each frame.
        holder.grenadeThrown = true;
        const int stored = store().getInt(keys::kGrenade);
        // The count may have fallen to none since the press (the store is everyone's).
        if (stored <= 0) return holdStoredGrenades();
        store().setInt(keys::kGrenade, stored - 1);
        // Mirrors the new count at once, so rounds() is right for the rest of this frame.
        holdStoredGrenades();
    } else {
        if (magazine > 0)
            --magazine;
        else
            --reserveAmmo;
        // Keeps one ready while any remain: a magazine of 1 and a reserve of 4 become 0 and 4,
        // then 1 and 3.
        if (magazine <= 0 && reserveAmmo > 0) {
            ++magazine;
            --reserveAmmo;
        }
    }
    ++shotsFired_;
    sl::GameObject* view = holder.aim();
    if (!view || projectile.name.empty()) return;
    const Aim aim = aimOf(*view);
    sl::GameObject* thrown = runtime().instantiate(projectile, aim.origin + aim.forward * 0.6f);
    if (!thrown) return;
    // The lift follows the view's up axis, not the world's. At speed 14 it adds 3.5, which tilts
    // the throw about 14 degrees above the aim.
    if (auto* body = thrown->getComponent<sl::Rigidbody>())
        body->setVelocity(aim.forward * throwSpeed + aim.up * (throwSpeed * 0.25f));
}

namespace {

// What a designer may give each number: the shipped guns stay far inside (30 rounds, 12
// shots a second, 100 damage, 300 units of range).
constexpr sl::FieldRange<Weapon> kWeaponRanges[] = {
    {"reserveAmmo", &Weapon::reserveAmmo, sl::Bounds::between(0, 100000)},
    {"magazine", &Weapon::magazine, sl::Bounds::between(0, 10000)},
    {"magazineSize", &Weapon::magazineSize, sl::Bounds::between(1, 10000)},
    {"pellets", &Weapon::pellets, sl::Bounds::between(1, 100)},
    {"fireRate", &Weapon::fireRate, sl::Bounds::positive(1000)},
    {"damage", &Weapon::damage, sl::Bounds::positive(100000)},
    {"range", &Weapon::range, sl::Bounds::positive(100000)},
    {"spread", &Weapon::spread, sl::Bounds::between(0, 45)},
    {"reloadTime", &Weapon::reloadTime, sl::Bounds::between(0, 600)},
    {"zoomFieldOfView", &Weapon::zoomFieldOfView, sl::Bounds::between(0, 179)},
    {"throwSpeed", &Weapon::throwSpeed, sl::Bounds::between(0, 1000)},
    {"flashSeconds", &Weapon::flashSeconds, sl::Bounds::between(0, 60)},
};

}  // namespace

std::string Weapon::validate() const {
    if (std::string problem = sl::outOfRange(*this, kWeaponRanges); !problem.empty())
        return problem;
    // Both numbers can be within their own ranges and still disagree, such as 40 rounds in a
    // magazine of 30.
    if (magazine > magazineSize)
        return fmt::format("magazine is {}: a magazine of magazineSize {} holds no more", magazine,
                           magazineSize);
    return {};
}

// weaponNumber is registered but has no entry in kWeaponRanges, so validate accepts any value for
// it.
void Weapon::describe(sl::TypeTable<Weapon>& t) {
    t.fields<int>({{"reserveAmmo", &Weapon::reserveAmmo},
                   {"magazine", &Weapon::magazine},
                   {"magazineSize", &Weapon::magazineSize},
                   {"weaponNumber", &Weapon::weaponNumber},
                   {"pellets", &Weapon::pellets}});
    t.fields<bool>({{"owned", &Weapon::owned},
                    {"isGreande", &Weapon::isGreande},
                    {"automatic", &Weapon::automatic}});
    t.fields<float>({{"fireRate", &Weapon::fireRate},
                     {"damage", &Weapon::damage},
                     {"range", &Weapon::range},
                     {"spread", &Weapon::spread},
                     {"reloadTime", &Weapon::reloadTime},
                     {"zoomFieldOfView", &Weapon::zoomFieldOfView},
                     {"throwSpeed", &Weapon::throwSpeed},
                     {"flashSeconds", &Weapon::flashSeconds}});
    t.field("muzzleFlash", &Weapon::muzzleFlash);
    t.fields<sl::TemplateRef>({{"hitMark", &Weapon::hitMark},
                               {"projectile", &Weapon::projectile},
                               {"dropTemplate", &Weapon::dropTemplate}});
    t.operation("Reload", &Weapon::Reload);
    t.classField("instance", &WeaponShared::instance);
    t.validate([](const Weapon& w) { return w.validate(); });
}

}  // namespace kit
