#include "game/profile/Wallet.hpp"

#include <cstdint>
#include <limits>

#include "game/profile/Keys.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game::wallet {

int saturatingAdd(int a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

namespace {
void add(sl::SettingsStore& store, std::string_view key, int amount) {
    store.setInt(key, saturatingAdd(store.getInt(key, 0), amount));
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
    store.setInt(keys::kGiveBullets1, 1);
    add(store, keys::kGiveBullets, value);
}

}  // namespace game::wallet
