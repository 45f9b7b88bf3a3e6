/*
 * Pays out an ammunition pickup when the player's body enters its trigger, passing rounds to the
 * matching gun through the player's WeaponHolder.
 */
#include "kit/weapons/AmmoPickup.hpp"

#include "kit/KitKeys.hpp"
#include "kit/weapons/Weapon.hpp"
#include "kit/weapons/WeaponHolder.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/SaturatingAdd.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace kit {

void AmmoPickup::onTriggerEnter(sl::GameObject& other) {
    if (collected_ || other.tag() != "Player") return;
    // Set before anything is paid out, so a further entry cannot pay twice.
    collected_ = true;
    if (const auto* holder = other.getComponentInChildren<WeaponHolder>(true))
        for (const sl::Ref<Weapon>& ref : holder->weapons)
            if (Weapon* w = ref.get(); w && w->weaponNumber == weaponNumber) {
                // Only the first match gains: two weapons sharing a number do not both get the
                // rounds.
                w->addReserve(amount);
                break;
            }
    runtime().destroy(gameObject());
    store().setInt(keys::kGrenade, sl::saturatingAdd(store().getInt(keys::kGrenade), 1));
}

void AmmoPickup::describe(sl::TypeTable<AmmoPickup>& t) {
    t.field("weaponNumber", &AmmoPickup::weaponNumber);
    t.field("amount", &AmmoPickup::amount);
}

}  // namespace kit
