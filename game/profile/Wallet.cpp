/*
 * Adds grants to stored integer balances through one shared helper that reads, adds and writes
 * back.
 */
#include "game/profile/Wallet.hpp"

#include "game/profile/Keys.hpp"
#include "runtime/core/SaturatingAdd.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game::wallet {

namespace {
// A missing key counts as 0. With 2147483600 stored, adding 100 leaves 2147483647.
void add(sl::SettingsStore& store, std::string_view key, int amount) {
    store.setInt(key, sl::saturatingAdd(store.getInt(key, 0), amount));
}
}  // namespace

void GiveCoin(sl::SettingsStore& store, int coin) {
    add(store, keys::kScore, coin);
}
void GiveGrenade(sl::SettingsStore& store, int value2) {
    add(store, keys::kGrenade, value2);
}
void TransferHealth(sl::SettingsStore& store, int value) {
    add(store, keys::kGiveHealth, value);
}

void GiveBullets(sl::SettingsStore& store, int value) {
    // Set, not added to, so repeated grants leave it at 1.
    store.setInt(keys::kGiveBullets1, 1);
    add(store, keys::kGiveBullets, value);
}

}  // namespace game::wallet
