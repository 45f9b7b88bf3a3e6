#pragma once

#include "runtime/core/Component.hpp"

namespace kit {

// A gun lying in the world. The player's WeaponHolder picks it up within reach: its gun of
// the same `weaponNumber` becomes owned and current and takes `ammo` into its reserve, and
// this object goes.
class WeaponPickup : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "WeaponPickup";

    int weaponNumber = 0;  // the holder's gun it becomes
    int ammo = 0;          // rounds added to that gun's reserve

    static void describe(sl::TypeTable<WeaponPickup>& t) {
        t.field("weaponNumber", &WeaponPickup::weaponNumber);
        t.field("ammo", &WeaponPickup::ammo);
    }
};

}  // namespace kit
