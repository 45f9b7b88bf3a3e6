#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "kit/KitKeys.hpp"
#include "kit/controls/PlayerActions.hpp"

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

// Goods (ints, default 0): the kit's own keys (kit/KitKeys.hpp).
inline constexpr std::string_view kGrenade = kit::keys::kGrenade;
inline constexpr std::string_view kGiveHealth = kit::keys::kGiveHealth;
inline constexpr std::string_view kGiveBullets = kit::keys::kGiveBullets;
inline constexpr std::string_view kGiveBullets1 = kit::keys::kGiveBullets1;
inline constexpr std::string_view kNewBullets = kit::keys::kNewBullets;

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

// Touch-control layout: per handle a string flag ("true" = customised) and three floats. The
// handles are the touch rig's controls, named by the kit (kit/controls/PlayerActions.hpp); the
// stored keys stay fixed texts, each position key the handle's name and its axis.
struct LayoutKeys {
    std::string_view handle;
    std::string_view flag;
    std::string_view x, y, z;
};
constexpr std::string_view controlName(kit::PlayerAction action) {
    return kit::actionKeys(action).name;
}
inline constexpr std::array<LayoutKeys, 11> kLayout = {{
    {controlName(kit::PlayerAction::Fire), "Customized1", "FireX", "FireY", "FireZ"},
    {controlName(kit::PlayerAction::Zoom), "Customized2", "ZoomX", "ZoomY", "ZoomZ"},
    {controlName(kit::PlayerAction::WeaponChange), "Customized3", "GunChangeX", "GunChangeY",
     "GunChangeZ"},
    {controlName(kit::PlayerAction::WeaponPickUp), "Customized4", "GunPickupX", "GunPickupY",
     "GunPickupZ"},
    {controlName(kit::PlayerAction::WeaponDrop), "Customized5", "GunDropX", "GunDropY", "GunDropZ"},
    {controlName(kit::PlayerAction::Jump), "Customized6", "JumpX", "JumpY", "JumpZ"},
    {kit::kMoveStickName, "Customized7", "MovementX", "MovementY", "MovementZ"},
    {controlName(kit::PlayerAction::Reload), "Customized8", "ReloadX", "ReloadY", "ReloadZ"},
    {controlName(kit::PlayerAction::Run), "Customized9", "RunX", "RunY", "RunZ"},
    {controlName(kit::PlayerAction::Crouch), "Customized10", "CrouchX", "CrouchY", "CrouchZ"},
    {controlName(kit::PlayerAction::Grenade), "Customized11", "GernadeX", "GernadeY", "GernadeZ"},
}};

// Every control of the rig has one handle, and its position keys are its name and an axis.
constexpr bool layoutCoversTheRig() {
    const auto axisKey = [](std::string_view key, std::string_view name, char axis) {
        return key.size() == name.size() + 1 && key.substr(0, name.size()) == name &&
               key.back() == axis;
    };
    const auto handles = [](std::string_view name) {
        int n = 0;
        for (const LayoutKeys& row : kLayout) n += row.handle == name ? 1 : 0;
        return n;
    };
    if (kLayout.size() != kit::kActionKeys.size() + 1 || handles(kit::kMoveStickName) != 1)
        return false;
    for (const kit::ActionKeys& action : kit::kActionKeys)
        if (handles(action.name) != 1) return false;
    for (const LayoutKeys& row : kLayout)
        if (!axisKey(row.x, row.handle, 'X') || !axisKey(row.y, row.handle, 'Y') ||
            !axisKey(row.z, row.handle, 'Z'))
            return false;
    return true;
}
static_assert(layoutCoversTheRig(),
              "one layout handle per touch control, named as the kit names the control");
inline constexpr std::string_view kLayoutCustomized = "true";

// A stored key's kind, as the catalogue above gives it.
enum class KeyKind { Int, Float, String };

// The kind of `key` in the catalogue; none for a key the game does not keep.
std::optional<KeyKind> kindOf(std::string_view key);

}  // namespace game::keys
