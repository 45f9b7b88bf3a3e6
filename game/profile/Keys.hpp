#pragma once

#include <array>
#include <optional>
#include <string_view>

// The one catalogue of stored keys. Every key is a fixed text; none is composed at run time,
// and every other file names keys through these constants. The spellings ("M146",
// "Gernade...") are part of the stored format.
namespace game::keys {

// Profile record (ints), in the order Preferences loads and saves them.
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kLevelUnlock = "levelUnlock";
inline constexpr std::string_view kScore = "score";
inline constexpr std::string_view kRateUs = "rateUs";
inline constexpr std::string_view kControl = "control";
inline constexpr std::string_view kSwordSelected = "swordSelected";
inline constexpr std::string_view kSword1Unlock = "sword1Unlock";
inline constexpr std::string_view kSword2Unlock = "sword2Unlock";

// Goods (ints, default 0).
inline constexpr std::string_view kGrenade = "grenade";
inline constexpr std::string_view kGiveHealth = "GiveHealth";
inline constexpr std::string_view kGiveBullets = "GiveBullets";
inline constexpr std::string_view kGiveBullets1 = "GiveBullets1";
inline constexpr std::string_view kNewBullets = "NewBullets";

// Owned weapons (ints, 1 = owned).
inline constexpr std::string_view kPistol = "Pistol";
inline constexpr std::string_view kM416 = "M146";
inline constexpr std::string_view kMp5 = "Mp5";
inline constexpr std::string_view kShotGun = "ShotGun";
inline constexpr std::string_view kSniper = "Sniper";

// Mode return flags (ints): 1 = the main menu opens that mode panel.
inline constexpr std::string_view kEliteMissionPanel = "EliteMissionPanel";
inline constexpr std::string_view kRoyaleBattlePanel = "RoyaleBattlePanel";
inline constexpr std::string_view kCombatFieldPanel = "CombatFieldPanel";

// Level-select unlock flags (ints), indexed by level number 10..24 through levelFlag().
inline constexpr std::array<std::string_view, 15> kLevelFlags = {
    "level10", "level11", "level12", "level13", "level14", "level15", "level16", "level17",
    "level18", "level19", "level20", "level21", "level22", "level23", "level24"};
inline constexpr int kFirstFlaggedLevel = 10;
inline constexpr int kLastFlaggedLevel = 24;
// REQUIRES: 10 <= level <= 24.
constexpr std::string_view levelFlag(int level) {
    return kLevelFlags[level - kFirstFlaggedLevel];
}

// Rewarded-video flags (ints).
inline constexpr std::string_view kWatchaddCoin = "WatchaddCoin";
inline constexpr std::string_view kWatchaddHealth = "WatchaddHealth";
inline constexpr std::string_view kWatchaddGrenade = "WatchaddGrenade";
inline constexpr std::string_view kWatchaddbullets = "Watchaddbullets";
inline constexpr std::string_view kPlayerGiveAdd = "PlayerGiveAdd";
inline constexpr std::string_view kPlayerGiveAmmo = "PlayerGiveAmmo";
inline constexpr std::string_view kSkipLevel = "SkipLevel";

// Daily chest (string): decimal ticks of the last opening.
inline constexpr std::string_view kLastChestOpen = "LastChestOpen";

// Touch-control layout: per handle a string flag ("true" = customised) and three floats.
struct LayoutKeys {
    std::string_view handle;
    std::string_view flag;
    std::string_view x, y, z;
};
inline constexpr std::array<LayoutKeys, 11> kLayout = {{
    {"Fire", "Customized1", "FireX", "FireY", "FireZ"},
    {"Zoom", "Customized2", "ZoomX", "ZoomY", "ZoomZ"},
    {"GunChange", "Customized3", "GunChangeX", "GunChangeY", "GunChangeZ"},
    {"GunPickup", "Customized4", "GunPickupX", "GunPickupY", "GunPickupZ"},
    {"GunDrop", "Customized5", "GunDropX", "GunDropY", "GunDropZ"},
    {"Jump", "Customized6", "JumpX", "JumpY", "JumpZ"},
    {"Movement", "Customized7", "MovementX", "MovementY", "MovementZ"},
    {"Reload", "Customized8", "ReloadX", "ReloadY", "ReloadZ"},
    {"Run", "Customized9", "RunX", "RunY", "RunZ"},
    {"Crouch", "Customized10", "CrouchX", "CrouchY", "CrouchZ"},
    {"Gernade", "Customized11", "GernadeX", "GernadeY", "GernadeZ"},
}};
inline constexpr std::string_view kLayoutCustomized = "true";

// A stored key's kind, as the catalogue above gives it.
enum class KeyKind { Int, Float, String };

// The kind of `key` in the catalogue; none for a key the game does not keep.
std::optional<KeyKind> kindOf(std::string_view key);

}  // namespace game::keys
