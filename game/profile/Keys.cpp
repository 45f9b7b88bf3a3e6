#include "game/profile/Keys.hpp"

#include <algorithm>
#include <iterator>

namespace game::keys {

namespace {

// Every int key but the level flags, group by group as above.
constexpr std::string_view kIntKeys[] = {
    // the profile record
    kLevel, kLevelUnlock, kScore, kRateUs, kControl, kSwordSelected, kSword1Unlock, kSword2Unlock,
    // goods and weapons
    kGrenade, kGiveHealth, kGiveBullets, kGiveBullets1, kNewBullets, kPistol, kM416, kMp5, kShotGun,
    kSniper,
    // mode return and rewarded-video flags
    kEliteMissionPanel, kRoyaleBattlePanel, kCombatFieldPanel, kWatchaddCoin, kWatchaddHealth,
    kWatchaddGrenade, kWatchaddbullets, kPlayerGiveAdd, kPlayerGiveAmmo, kSkipLevel};

template <class Keys>
bool among(const Keys& keys, std::string_view key) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

}  // namespace

std::optional<KeyKind> kindOf(std::string_view key) {
    if (among(kIntKeys, key) || among(kLevelFlags, key)) return KeyKind::Int;
    if (key == kLastChestOpen) return KeyKind::String;
    for (const LayoutKeys& l : kLayout) {
        if (key == l.flag) return KeyKind::String;
        if (key == l.x || key == l.y || key == l.z) return KeyKind::Float;
    }
    return std::nullopt;
}

}  // namespace game::keys
