#pragma once

#include <string>

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace kit {

class Weapon;
class WeaponHolder;

// Weapon's class-wide field, alive for the life of the runtime.
struct WeaponShared {
    sl::Ref<Weapon> instance;  // the gun (not the grenade) that started most recently
};

// One of the player's weapons: a gun that fires by ray cast from its holder's camera, or the
// grenade (`isGreande`) that the holder's off-hand throw releases. It sits below a
// WeaponHolder, which switches the current gun on and the others off.
//
// Each frame, first of all, the bullets rule of the stored goods:
//   - "GiveBullets1" not 0 (bullets were bought): "GiveBullets" += this weapon's reserve,
//     "GiveBullets1" = 0, "NewBullets" = 1 (whatever the weapon; the reserve is not changed
//     this frame, and only the first weapon to run in the frame merges);
//   - otherwise, a gun with "NewBullets" 1 takes "GiveBullets" as its reserve.
// Then its own handling: a gun fires while Fire is held (automatic) or when it goes down, at
// most `fireRate` shots a second, reloads on Reload or when it runs dry, zooms while Zoom is
// held. The grenade releases its throw once the holder's release time has passed.
//
// The holder's grenade weapon (its number is the holder's grenade weapon number) holds exactly
// the stored "grenade" count, as its reserve with an empty magazine (none below 0), taken
// afresh every frame: a throw needs a stored grenade. Its release takes one from "grenade" and
// sets the holder's thrown flag; with none stored by then, nothing leaves the hand.
class Weapon : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Weapon";

    int reserveAmmo = 90;                 // rounds carried beside the magazine
    int magazine = 30;                    // rounds loaded now
    int magazineSize = 30;                // rounds a full magazine holds
    bool owned = false;                   // the player carries it
    int weaponNumber = 0;                 // which weapon it is (pick-ups and ammunition name it)
    bool isGreande = false;               // the grenade: never takes "GiveBullets" as its reserve
    bool automatic = true;                // fires while Fire is held; otherwise once per press
    float fireRate = 8.0f;                // shots per second of scaled time
    float damage = 25.0f;                 // per pellet that hits
    int pellets = 1;                      // rays per shot (a shotgun fires several)
    float range = 100.0f;                 // world units
    float spread = 1.0f;                  // degrees off the aim, at most, per pellet
    float reloadTime = 1.5f;              // scaled seconds
    float zoomFieldOfView = 0.0f;         // the camera's field of view while zoomed; 0: no zoom
    float throwSpeed = 14.0f;             // the grenade's speed as it leaves the hand
    float flashSeconds = 0.05f;           // how long the muzzle flash shows, scaled seconds
    sl::Ref<sl::GameObject> muzzleFlash;  // shown for a moment at each shot
    sl::TemplateRef hitMark;              // placed where a shot hits (it removes itself)
    sl::TemplateRef projectile;           // the grenade: what a throw releases
    sl::TemplateRef dropTemplate;         // what dropping it leaves lying (a WeaponPickup)

    static WeaponShared& shared(sl::Runtime& runtime);
    static Weapon* instance(sl::Runtime& runtime);

    // Starts a reload when the magazine is not full and there is a reserve.
    void Reload();
    bool reloading() const { return reloadEnd_ >= 0.0; }
    int shotsFired() const { return shotsFired_; }
    // The magazine and the reserve together (the reserve may be a stored count at the limit:
    // the sum saturates).
    int rounds() const;
    // Adds to the reserve, saturating at the 32-bit limit.
    void addReserve(int amount);

    // The scene-file check: every number within what a designer would give (each field's
    // range is in one table) and a magazine that fits its size. "" when sound.
    std::string validate() const;

    static void describe(sl::TypeTable<Weapon>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;
    void onDisable() override;

private:
    friend class WeaponHolder;

    void bulletsRule();
    void gunFrame(WeaponHolder& holder);
    void grenadeFrame(WeaponHolder& holder);
    void fire(WeaponHolder& holder);
    void releaseThrow(WeaponHolder& holder);
    bool holdsStoredGrenades(const WeaponHolder& holder) const;
    void holdStoredGrenades();
    void finishReload();
    void setZoom(WeaponHolder& holder, bool zoomed);
    WeaponHolder* holder() const;

    double nextShot_ = 0.0;    // scaled time the next shot may come
    double reloadEnd_ = -1.0;  // scaled time the reload completes; < 0 when none
    double flashEnd_ = -1.0;   // scaled time the muzzle flash hides
    bool zoomed_ = false;
    float unzoomedFieldOfView_ = 0.0f;
    int shotsFired_ = 0;
};

}  // namespace kit
