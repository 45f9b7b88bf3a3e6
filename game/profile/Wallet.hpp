#pragma once

namespace sl {
class SettingsStore;
}

// The wallet's grant operations. Each reads its key, adds the amount and stores the sum; they
// touch nothing but the store, so any scene may call them. A sum past the 32-bit range
// saturates at the limit (sl::saturatingAdd), so a huge grant never turns a balance negative.
namespace game::wallet {

void GiveCoin(sl::SettingsStore& store, int coin);         // "score" += coin
void GiveGrenade(sl::SettingsStore& store, int value2);    // "grenade" += value2
void TransferHealth(sl::SettingsStore& store, int value);  // "GiveHealth" += value
// Stores 1 under "GiveBullets1", then "GiveBullets" += value.
void GiveBullets(sl::SettingsStore& store, int value);

}  // namespace game::wallet
