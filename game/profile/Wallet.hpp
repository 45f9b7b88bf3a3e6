#pragma once

#include <cstdint>

namespace sl {
class SettingsStore;
}

// The wallet's grant operations. Each reads its key, adds the amount and stores the sum; they
// touch nothing but the store, so any scene may call them. A sum past the 32-bit range
// saturates at the limit instead of wrapping, so a huge grant never turns a balance negative.
namespace game::wallet {

void GiveCoin(sl::SettingsStore& store, int coin);         // "score" += coin
void GiveGrenade(sl::SettingsStore& store, int value2);    // "grenade" += value2
void TransferHealth(sl::SettingsStore& store, int value);  // "GiveHealth" += value
// Stores 1 under "GiveBullets1", then "GiveBullets" += value.
void GiveBullets(sl::SettingsStore& store, int value);

// a + b, clamped to the 32-bit range (b is wide, so a negated int step fits).
int saturatingAdd(int a, std::int64_t b);

}  // namespace game::wallet
