#pragma once

#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace kit {

class Player;
class Weapon;

// The player's weapons: the guns in `weapons` (switching order) and the `grenade` weapon. Of the
// guns, only the current one's object is switched on; the grenade's object is on while an
// off-hand throw is under way. From the frame's keys (PlayerActions.hpp), while the player is
// alive and the game runs: WeaponChange switches to the next owned gun, WeaponPickUp takes the
// nearest WeaponPickup within `pickUpReach` (that gun becomes owned and current, the pick-up
// disappears), WeaponDrop leaves the current gun lying (its `dropTemplate`) and switches on,
// Grenade starts an off-hand throw: the grenade weapon releases it `throwDelay` scaled seconds
// later (Weapon.hpp), and the throw ends `throwRecovery` seconds after the release.
class WeaponHolder : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "WeaponHolder";

    std::vector<sl::Ref<Weapon>> weapons;  // editor-set: the guns, below this object
    sl::Ref<Weapon> grenade;               // the grenade weapon, below this object
    sl::Ref<Player> player;                // editor-set: whose weapons these are
    int grenadeWeaponNumber = 6;           // the grenade weapon's weaponNumber
    float throwDelay = 0.35f;              // scaled seconds from the key to the release
    float throwRecovery = 0.4f;            // scaled seconds from the release to the throw's end
    float pickUpReach = 2.5f;              // world units from the player to a gun lying there
    float dropDistance = 1.5f;             // a dropped gun lands this far ahead

    bool isThrowing = false;     // an off-hand throw is under way
    bool grenadeThrown = false;  // the throw under way has released its grenade
    double releaseTime = 0.0;    // scaled time the throw under way releases

    // The current gun, or nullptr when none is owned.
    Weapon* current() const;
    // The camera shots fire from: the player's.
    sl::GameObject* aim() const;
    // Whether the player may act now (alive, game running).
    bool canAct() const;

    void NextWeapon();
    // Makes gun `weaponNumber` current when owned.
    void SelectWeapon(int weaponNumber);
    void PickUp();
    void Drop();
    void ThrowGrenade();

    static void describe(sl::TypeTable<WeaponHolder>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    void showCurrent();

    int current_ = -1;  // index into weapons; -1 none
};

}  // namespace kit
