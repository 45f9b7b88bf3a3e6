/*
 * Makes the kit's component types known to the runtime's type registry in one explicit pass. Each
 * type is named in a typeOf call made only for its registering effect, so the returned value is
 * discarded. The pass starts with the runtime's own types and then goes through the kit's.
 */
#include "kit/KitTypes.hpp"

#include "kit/combat/DamageTarget.hpp"
#include "kit/controls/TouchButton.hpp"
#include "kit/controls/TouchJoystick.hpp"
#include "kit/controls/TouchLookArea.hpp"
#include "kit/controls/TouchRig.hpp"
#include "kit/enemies/BodyPart.hpp"
#include "kit/enemies/Enemy.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "kit/enemies/EnemyBody.hpp"
#include "kit/hud/Hud.hpp"
#include "kit/minimap/Minimap.hpp"
#include "kit/minimap/MinimapMarker.hpp"
#include "kit/player/Player.hpp"
#include "kit/weapons/AmmoPickup.hpp"
#include "kit/weapons/Explosion.hpp"
#include "kit/weapons/Grenade.hpp"
#include "kit/weapons/Lifetime.hpp"
#include "kit/weapons/Weapon.hpp"
#include "kit/weapons/WeaponHolder.hpp"
#include "kit/weapons/WeaponPickup.hpp"
#include "runtime/RuntimeTypes.hpp"

namespace kit {

// The list is written by hand: a new kit component needs its own include and typeOf line here, or
// this pass will not register it.
void registerKitTypes() {
    sl::registerRuntimeTypes();
    (void)sl::typeOf<DamageTarget>();
    (void)sl::typeOf<TouchButton>();
    (void)sl::typeOf<TouchJoystick>();
    (void)sl::typeOf<TouchLookArea>();
    (void)sl::typeOf<TouchRig>();
    (void)sl::typeOf<Player>();
    (void)sl::typeOf<Weapon>();
    (void)sl::typeOf<WeaponHolder>();
    (void)sl::typeOf<WeaponPickup>();
    (void)sl::typeOf<AmmoPickup>();
    (void)sl::typeOf<Grenade>();
    (void)sl::typeOf<Explosion>();
    (void)sl::typeOf<Lifetime>();
    (void)sl::typeOf<Enemy>();
    (void)sl::typeOf<EnemyAI>();
    (void)sl::typeOf<EnemyBody>();
    (void)sl::typeOf<BodyPart>();
    (void)sl::typeOf<MinimapMarker>();
    (void)sl::typeOf<Minimap>();
    (void)sl::typeOf<Hud>();
}

}  // namespace kit
