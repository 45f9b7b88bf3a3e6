#pragma once

#include "runtime/core/Component.hpp"

namespace kit {

// Ammunition lying in the world, on an object with a trigger collider. When a body whose
// object is tagged "Player" enters it: its own collection first (`amount` rounds into the
// reserve of the player's gun with `weaponNumber`, when the player has that gun, and the
// pickup disappears), then "grenade" += 1, whatever its kind. It is collected once.
class AmmoPickup : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "AmmoPickup";

    int weaponNumber = 0;  // the gun whose ammunition it is
    int amount = 30;       // rounds

    bool collected() const { return collected_; }

    static void describe(sl::TypeTable<AmmoPickup>& t);

protected:
    void onTriggerEnter(sl::GameObject& other) override;

private:
    bool collected_ = false;
};

}  // namespace kit
