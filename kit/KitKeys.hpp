#pragma once

#include <string_view>

// The stored goods the kit's parts use up and top up. The kit owns these keys; the game's
// catalogue of stored keys (game/profile/Keys.hpp) names them through these constants, so
// the kit never reads a key of the game's.
namespace kit::keys {

inline constexpr std::string_view kGrenade = "grenade";          // grenades the player holds
inline constexpr std::string_view kGiveHealth = "GiveHealth";    // health packs
inline constexpr std::string_view kGiveBullets = "GiveBullets";  // the bullets in reserve
// Set once bullets are bought: the next gun to start adds its reserve to kGiveBullets, and
// kNewBullets tells every later gun to take kGiveBullets as its reserve.
inline constexpr std::string_view kGiveBullets1 = "GiveBullets1";
inline constexpr std::string_view kNewBullets = "NewBullets";

}  // namespace kit::keys
