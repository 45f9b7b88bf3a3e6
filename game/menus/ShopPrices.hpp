#pragma once

#include <array>
#include <string_view>

#include "game/profile/Keys.hpp"

// The shop's price list: the one source of what each page sells for how many coins. The shop
// (DeductionMoney) buys by it, the main menu's buy buttons carry its prices as their arguments
// and show them on their labels (a content test holds the scene to this list), and the
// simulator's shop policy pays by it.
namespace game::shop {

// One row of a page that sells goods in packs: a price and what it buys.
struct PackRow {
    int price;
    int amount;
};
using PackRows = std::array<PackRow, 3>;
inline constexpr PackRows kHealthRows = {{{10000, 4}, {7000, 3}, {5000, 2}}};
inline constexpr PackRows kGrenadeRows = kHealthRows;
inline constexpr PackRows kBulletRows = {{{10000, 400}, {7000, 300}, {5000, 200}}};

// One gun: its price and the stored key that reads 1 once it is owned.
struct WeaponRow {
    int price;
    std::string_view key;
};
// In the order a purchase tests them; 6000 is a second pistol price that no button offers.
inline constexpr std::array<WeaponRow, 6> kWeaponRows = {{
    {1000, keys::kPistol},
    {4000, keys::kM416},
    {5000, keys::kMp5},
    {7000, keys::kShotGun},
    {8000, keys::kSniper},
    {6000, keys::kPistol},
}};

// The row of `rows` that buys `amount`; none when no row does.
constexpr const PackRow* packFor(const PackRows& rows, int amount) {
    for (const PackRow& row : rows)
        if (row.amount == amount) return &row;
    return nullptr;
}

// The first price that buys the gun stored under `key` (0: the shop sells none).
constexpr int weaponPrice(std::string_view key) {
    for (const WeaponRow& row : kWeaponRows)
        if (row.key == key) return row.price;
    return 0;
}

}  // namespace game::shop
