/*
 * Keeps one index into the gun list and makes the scene match it: whenever the index or ownership
 * changes, showCurrent switches the guns' objects on or off. Each frame first repairs a missing
 * current gun and ends a finished throw, and only then reads the keys, which run the same public
 * methods that other code can call. A grenade throw runs beside the guns on its own flags and
 * release time, so the current gun stays as it is.
 */
#include "kit/weapons/WeaponHolder.hpp"

#include <glm/geometric.hpp>

#include "kit/controls/PlayerActions.hpp"
#include "kit/player/Player.hpp"
#include "kit/weapons/Weapon.hpp"
#include "kit/weapons/WeaponPickup.hpp"
#include "runtime/core/Runtime.hpp"

namespace kit {

Weapon* WeaponHolder::current() const {
    // Both the index and ownership are checked on each call, so a gun that has lost its owned flag
    // reads as none even while current_ still points at it.
    if (current_ < 0 || current_ >= static_cast<int>(weapons.size())) return nullptr;
    Weapon* w = weapons[current_].get();
    return w && w->owned ? w : nullptr;
}

sl::GameObject* WeaponHolder::aim() const {
    const Player* p = player.get();
    return p ? p->camera.get() : nullptr;
}

bool WeaponHolder::canAct() const {
    const Player* p = player.get();
    // The time scale test is needed because onFrame also runs at time scale 0, so keys would
    // otherwise work in a paused game.
    return p && !p->dead() && runtime().timeScale() > 0.0f;
}

void WeaponHolder::onFirstFrame() {
    for (int i = 0; i < static_cast<int>(weapons.size()) && current_ < 0; ++i)
        if (weapons[i] && weapons[i]->owned) current_ = i;
    showCurrent();
    if (Weapon* g = grenade.get()) g->gameObject().setActive(false);
}

void WeaponHolder::onFrame() {
    // A gun that became owned since (a grant) is taken up when none is in hand.
    if (!current()) {
        const int before = current_;
        // The search runs only while the index is negative, so an index left on an unowned gun is
        // cleared first. Comparing with the old value avoids switching objects every frame while
        // nothing is owned.
        current_ = -1;
        for (int i = 0; i < static_cast<int>(weapons.size()) && current_ < 0; ++i)
            if (weapons[i] && weapons[i]->owned) current_ = i;
        if (current_ != before) showCurrent();
    }
    // Stands before the canAct check so that a throw still ends after the player dies. With the
    // default times, a key press at 10.0 releases at 10.35 and ends from 10.75, but not before
    // grenadeThrown is set.
    if (isThrowing && grenadeThrown && runtime().time().scaledTime >= releaseTime + throwRecovery) {
        isThrowing = false;
        if (Weapon* g = grenade.get()) g->gameObject().setActive(false);
    }
    if (!canAct()) return;
    const sl::Input& input = runtime().input();
    const ActionKeys& change = actionKeys(PlayerAction::WeaponChange);
    // The keys act in this order within one frame: with change and drop both down, the gun just
    // switched to is the one dropped.
    if (input.keyDown(change.key) || input.keyDown(change.altKey)) NextWeapon();
    if (input.keyDown(actionKeys(PlayerAction::WeaponPickUp).key)) PickUp();
    if (input.keyDown(actionKeys(PlayerAction::WeaponDrop).key)) Drop();
    if (input.keyDown(actionKeys(PlayerAction::Grenade).key)) ThrowGrenade();
}

void WeaponHolder::showCurrent() {
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i)
        if (Weapon* w = weapons[i].get()) w->gameObject().setActive(i == current_ && w->owned);
}

void WeaponHolder::NextWeapon() {
    const int n = static_cast<int>(weapons.size());
    for (int step = 1; step <= n; ++step) {
        // Starts after the current gun and wraps round: with three guns, index 2 tries 0, 1, then
        // 2 again, so a sole owned gun stays current. From -1 it tries 0 first. An empty list
        // never reaches the modulo.
        const int i = ((current_ < 0 ? -1 : current_) + step) % n;
        if (weapons[i] && weapons[i]->owned) {
            current_ = i;
            break;
        }
    }
    showCurrent();
}

void WeaponHolder::SelectWeapon(int weaponNumber) {
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i)
        if (weapons[i] && weapons[i]->owned && weapons[i]->weaponNumber == weaponNumber) {
            current_ = i;
            showCurrent();
            return;
        }
}

void WeaponHolder::PickUp() {
    const glm::vec3 at = gameObject().transform().worldPosition();
    WeaponPickup* nearest = nullptr;
    float nearestDistance = pickUpReach;
    for (sl::Component* c : runtime().components()) {
        auto* pickup = dynamic_cast<WeaponPickup*>(c);
        if (!pickup || !pickup->isActiveAndEnabled()) continue;
        const float d = glm::distance(at, pickup->gameObject().transform().worldPosition());
        // Starting from pickUpReach makes this one test cover both reach and nearness; on a tie
        // the later component wins.
        if (d <= nearestDistance) {
            nearest = pickup;
            nearestDistance = d;
        }
    }
    if (!nearest) return;
    for (const sl::Ref<Weapon>& ref : weapons) {
        Weapon* w = ref.get();
        if (!w || w->weaponNumber != nearest->weaponNumber) continue;
        w->owned = true;
        w->addReserve(nearest->ammo);
        // Disabled first, so that another PickUp before the destruction takes effect skips it and
        // cannot add its ammo twice.
        nearest->setEnabled(false);
        runtime().destroy(nearest->gameObject());
        SelectWeapon(w->weaponNumber);
        return;
    }
}

void WeaponHolder::Drop() {
    Weapon* w = current();
    if (!w) return;
    // Cleared before NextWeapon, whose last step comes back to this same gun and would choose it
    // again.
    w->owned = false;
    if (!w->dropTemplate.name.empty()) {
        const glm::mat4 m = gameObject().transform().worldMatrix();
        glm::vec3 ahead = glm::vec3(m[2]);
        // Flattened so the gun lands level with the holder; a vertical axis leaves length zero,
        // which cannot be normalized, so world z is used.
        ahead.y = 0.0f;
        ahead = glm::length(ahead) > 0.0f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
        (void)runtime().instantiate(
            w->dropTemplate, gameObject().transform().worldPosition() + ahead * dropDistance);
    }
    NextWeapon();
    if (!current()) {
        current_ = -1;
        showCurrent();
    }
}

void WeaponHolder::ThrowGrenade() {
    Weapon* g = grenade.get();
    if (!g || isThrowing) return;
    if (g->holdsStoredGrenades(*this)) g->holdStoredGrenades();  // the store may have changed
    if (g->rounds() <= 0) return;
    isThrowing = true;
    grenadeThrown = false;
    releaseTime = runtime().time().scaledTime + throwDelay;
    // Switched on last because activation hooks run at once and should find the throw's state
    // already set.
    g->gameObject().setActive(true);
}

void WeaponHolder::describe(sl::TypeTable<WeaponHolder>& t) {
    t.field("weapons", &WeaponHolder::weapons, sl::kRequired);
    t.field("grenade", &WeaponHolder::grenade);
    t.field("player", &WeaponHolder::player, sl::kRequired);
    t.field("grenadeWeaponNumber", &WeaponHolder::grenadeWeaponNumber);
    t.fields<float>({{"throwDelay", &WeaponHolder::throwDelay},
                     {"throwRecovery", &WeaponHolder::throwRecovery},
                     {"pickUpReach", &WeaponHolder::pickUpReach},
                     {"dropDistance", &WeaponHolder::dropDistance}});
    t.fields<bool>({{"isThrowing", &WeaponHolder::isThrowing},
                    {"grenadeThrown", &WeaponHolder::grenadeThrown}});
    t.operations({{"NextWeapon", &WeaponHolder::NextWeapon},
                  {"PickUp", &WeaponHolder::PickUp},
                  {"Drop", &WeaponHolder::Drop},
                  {"ThrowGrenade", &WeaponHolder::ThrowGrenade}});
    t.operation("SelectWeapon", &WeaponHolder::SelectWeapon);
}

}  // namespace kit
