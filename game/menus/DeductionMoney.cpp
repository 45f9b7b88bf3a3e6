/*
 * Works out shop purchases and gifts against the settings store, which holds the balances between
 * calls. onFrame() turns the active panel into one page flag, and DeductCoin() reads those flags
 * later, so a press is judged by the page seen in the latest frame step. Packs go through a table
 * of flag, price rows and grant function; weapons take a branch of their own, because buying one
 * stores 1 under its key instead of adding an amount. The random gift takes two steps:
 * RewardedVide() sends the request, and RandomRewardCallBack() grants once it is called back.
 */
#include "game/menus/DeductionMoney.hpp"

#include <array>

#include "game/host_bridge/AdMander.hpp"
#include "game/menus/MainMenuUI.hpp"
#include "game/menus/ShopPrices.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/SingleInstance.hpp"
#include "game/profile/Wallet.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game {

namespace {

using shop::PackRow;
using shop::PackRows;
using shop::WeaponRow;

// The pages that sell goods in packs, in the order a purchase tests them.
struct PackPage {
    // A pointer to the page's flag member, read through `this` at purchase time, so the table
    // itself can stay constant and hold no object.
    bool DeductionMoney::*open;
    const PackRows* rows;
    void (*grant)(sl::SettingsStore&, int);
};
constexpr std::array<PackPage, 3> kPackPages = {{
    {&DeductionMoney::isGrenade, &shop::kGrenadeRows, &wallet::GiveGrenade},
    {&DeductionMoney::isBulletPanel, &shop::kBulletRows, &wallet::GiveBullets},
    {&DeductionMoney::isHealth, &shop::kHealthRows, &wallet::TransferHealth},
}};

// Matches the price exactly, and the first match wins, so two rows of one page must not share a
// price or the later one could never be bought. The result points into `rows`, and null means no
// pack has that price.
const PackRow* findPack(const PackRows& rows, int price) {
    for (const PackRow& row : rows)
        if (row.price == price) return &row;
    return nullptr;
}

MainMenuUI* liveMenu(sl::Runtime& runtime, std::string_view message) {
    return liveInstance(MainMenuUI::shared(runtime).instance, runtime, "MainMenuUI.instance",
                        message);
}

}  // namespace

DeductionMoneyShared& DeductionMoney::shared(sl::Runtime& runtime) {
    return runtime.shared<DeductionMoneyShared>();
}

// Overwrites whatever was registered before, so the instance whose first frame comes last is the
// one `shared()` names.
void DeductionMoney::onFirstFrame() {
    shared(runtime()).instance = this;
}

void DeductionMoney::onFrame() {
    // Clearing the four flags first keeps a page closed since the last frame from still selling.
    // The else-if chain then sets one at most: should two panels be active together, the earlier
    // test wins, grenades before health before guns before bullets.
    isGrenade = isHealth = isGunPanel = isBulletPanel = false;
    if (activeInHierarchy(GrenadesPanel)) {
        isGrenade = true;
    } else if (activeInHierarchy(HealthPanel)) {
        isHealth = true;
    } else if (activeInHierarchy(GunPanel)) {
        isGunPanel = true;
    } else if (activeInHierarchy(BulletsPanel)) {
        isBulletPanel = true;
    }
    // A stored -50 becomes 0 here. The default of 0 also passes the test, so a missing entry is
    // created with 0.
    if (store().getInt(keys::kScore, 0) <= 0) store().setInt(keys::kScore, 0);
}

void DeductionMoney::DeductCoin(int value) {
    sl::SettingsStore& settings = store();
    const int score = settings.getInt(keys::kScore, 0);
    // `coin` is the working balance: it starts at the stored count, loses the price of a match and
    // is written back once at the end. `score` keeps the untouched count for the affordability
    // tests.
    coin = score;
    // Only one page flag is set at a time, so a press buys at most one thing.
    for (const PackPage& page : kPackPages) {
        if (!(this->*page.open)) continue;
        const PackRow* row = findPack(*page.rows, value);
        // A balance equal to the price is enough. With 500 stored and a matching row priced 200,
        // `coin` drops to 300 and the row's amount is granted; with 199 stored nothing changes.
        if (!row || score < row->price) continue;
        coin -= row->price;
        page.grant(settings, row->amount);
    }
    // Affordability can be tested before the row is known, because a row is taken only when its
    // price equals `value`.
    if (isGunPanel && score >= value) {
        for (const WeaponRow& row : shop::kWeaponRows) {
            if (row.price != value) continue;
            coin -= row.price;
            settings.setInt(row.key, 1);
            // Stops at the first weapon with this price, so one press never charges for two
            // weapons that cost the same.
            break;
        }
    }
    // Writes the balance worked out from the count read at the start, so a change made to the
    // stored coins by a grant in between would be overwritten. A pack's grant function must
    // therefore leave the coin count alone.
    settings.setInt(keys::kScore, coin);
}

void DeductionMoney::GiveCoin(int coins) {
    wallet::GiveCoin(store(), coins);
}
void DeductionMoney::GiveGrenade(int value2) {
    wallet::GiveGrenade(store(), value2);
}
void DeductionMoney::TransferHealth(int value) {
    wallet::TransferHealth(store(), value);
}
void DeductionMoney::GiveBullets(int value) {
    wallet::GiveBullets(store(), value);
}

void DeductionMoney::RewardedVide() {
    if (AdMander* bridge = AdMander::Instance(runtime(), "the random gift video")) {
        // The call-back and the component type travel as text, so the compiler does not tie them
        // to the method: renaming RandomRewardCallBack() means changing this string and the name
        // in describe() too.
        bridge->ShowReward("RandomRewardCallBack", std::string(kTypeName), gameObject());
    }
}

void DeductionMoney::RandomRewardCallBack() {
    sl::Runtime& rt = runtime();
    // Each case stores its gift before looking up the menu, so a null menu costs the player the
    // message but not the goods.
    switch (rt.random().range(0, 3)) {
        case 0:
            wallet::GiveCoin(store(), 1000);
            if (MainMenuUI* menu = liveMenu(rt, "Thousndcoin")) menu->Thousndcoin();
            break;
        case 1:
            wallet::TransferHealth(store(), 1);
            if (MainMenuUI* menu = liveMenu(rt, "OneHEALTH")) menu->OneHEALTH();
            break;
        default:
            wallet::GiveGrenade(store(), 1);
            if (MainMenuUI* menu = liveMenu(rt, "OneGrenade")) menu->OneGrenade();
            break;
    }
}

// This and the three methods below store only the player's choice as 1 and grant nothing
// themselves.
void DeductionMoney::WatchAddforCoin() {
    store().setInt(keys::kWatchaddCoin, 1);
}
void DeductionMoney::WatchAddforHealth() {
    store().setInt(keys::kWatchaddHealth, 1);
}
void DeductionMoney::WatchAddforGrendae() {
    store().setInt(keys::kWatchaddGrenade, 1);
}
void DeductionMoney::WatchAddforBullets() {
    store().setInt(keys::kWatchaddbullets, 1);
}

void DeductionMoney::describe(sl::TypeTable<DeductionMoney>& t) {
    t.field("GrenadesPanel", &DeductionMoney::GrenadesPanel, sl::kRequired);
    t.field("HealthPanel", &DeductionMoney::HealthPanel, sl::kRequired);
    t.field("GunPanel", &DeductionMoney::GunPanel, sl::kRequired);
    t.field("BulletsPanel", &DeductionMoney::BulletsPanel, sl::kRequired);
    t.field("isGrenade", &DeductionMoney::isGrenade);
    t.field("isHealth", &DeductionMoney::isHealth);
    t.field("isGunPanel", &DeductionMoney::isGunPanel);
    t.field("isBulletPanel", &DeductionMoney::isBulletPanel);
    t.field("coin", &DeductionMoney::coin);
    t.classField("instance", &DeductionMoneyShared::instance);

    // These names are separate text, not derived from the methods, so their spelling has to be
    // kept even if a C++ name changes.
    t.operation("DeductCoin", &DeductionMoney::DeductCoin);
    t.operation("GiveCoin", &DeductionMoney::GiveCoin);
    t.operation("GiveGrenade", &DeductionMoney::GiveGrenade);
    t.operation("TransferHealth", &DeductionMoney::TransferHealth);
    t.operation("GiveBullets", &DeductionMoney::GiveBullets);
    t.operation("RewardedVide", &DeductionMoney::RewardedVide);
    t.operation("RandomRewardCallBack", &DeductionMoney::RandomRewardCallBack);
    t.operation("WatchAddforCoin", &DeductionMoney::WatchAddforCoin);
    t.operation("WatchAddforHealth", &DeductionMoney::WatchAddforHealth);
    t.operation("WatchAddforGrendae", &DeductionMoney::WatchAddforGrendae);
    t.operation("WatchAddforBullets", &DeductionMoney::WatchAddforBullets);
}

}  // namespace game
