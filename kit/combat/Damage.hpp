#pragma once

#include <string_view>
#include <vector>

namespace sl {
class GameObject;
}

namespace kit {

// Damage reaches its target by operation name, so the kit's parts and the enemies need no
// include of each other:
// - a shot: "ApplyDamage" (float) on the object whose collider the ray hit or, when no
//   component there has it, on the nearest parent that has one (a body part on a child
//   collider receives it before its body);
// - an explosion: "ApplyExplosionDamage" (float) on the nearest object, from the one it
//   reached up through its parents, that has it; where none has, "ApplyDamage" as for a shot.
//   An explosion hit is never a head shot: a body takes it whole, through its own operation.
inline constexpr std::string_view kApplyDamage = "ApplyDamage";
inline constexpr std::string_view kApplyExplosionDamage = "ApplyExplosionDamage";

// The object that receives `op` (float) for a hit on `hit`: it or its nearest parent with an
// active, enabled component that has the operation. nullptr when none has.
sl::GameObject* damageReceiver(sl::GameObject& hit, std::string_view op);

// A shot of `amount` on `hit`. Returns whether anything received it.
bool applyShotDamage(sl::GameObject& hit, float amount);

// An explosion's damage of `amount` on `reached` (an object the explosion touched). Returns the
// object that received it (nullptr when none); `done` holds the receivers hit so far by this
// explosion, each of which receives it once only.
sl::GameObject* applyExplosionDamage(sl::GameObject& reached, float amount,
                                     std::vector<const sl::GameObject*>& done);

}  // namespace kit
