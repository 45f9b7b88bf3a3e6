/*
 * Exercises the shop wallet and the random gift inside a started menu world: a test seeds the
 * settings store, presses the menu's handlers, calls the wallet and reads the outcome back from
 * that same store. The wallet picks the goods from the price together with its note of the open
 * page, and that note is refreshed by a frame, so a frame has to run between opening a page and
 * paying. Grants and purchases are visible in the store at once, while the coin floor and the
 * owned-weapon markers need another frame.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "MenuWorld.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/Wallet.hpp"

namespace game::menu_test {
namespace {

using Handler = void (MainMenuUI::*)();

// GoogleTest builds a new fixture for each test, so stored values do not pass from one test to the
// next. Rows of a table inside one test do share the world and must reset what they depend on.
class WalletTest : public ::testing::Test {
protected:
    void SetUp() override { world.start(); }
    MainMenuUI& menu() { return world.menu(); }
    DeductionMoney& wallet() { return world.wallet(); }
    // An absent key reads as 0 here, the same as a stored 0. Where the difference matters, the
    // tests ask hasKey or read with a fallback of -1.
    int stored(std::string_view key) { return world.store.getInt(key, 0); }

    MenuWorld world;
};

// One press of a price button. The price alone does not name the goods: 5000 buys 2 grenades, 200
// bullets, 2 health packs or the machine gun, depending on the page. A refused press is a row
// whose wantScore equals its score.
struct PurchaseCase {
    const char* name;
    Handler page;  // the shop page opened before the press; nullptr: the shop is closed
    int score;
    int price;
    int wantScore;
    std::string_view key;  // the goods key the press may change
    int wantKey;           // its value afterwards (it starts absent)
};

// The rows cover both sides of the balance check: 5000 coins pay a price of 5000 down to 0, while
// 4999 leave coins and goods untouched. They also press prices that the open page does not sell,
// where even 20000 coins must stay unspent.
TEST_F(WalletTest, PurchaseRows) {
    const PurchaseCase cases[] = {
        {"grenade 5000 with 5000", &MainMenuUI::GrenadePan, 5000, 5000, 0, keys::kGrenade, 2},
        {"grenade 5000 with 4999", &MainMenuUI::GrenadePan, 4999, 5000, 4999, keys::kGrenade, 0},
        {"grenade 7000", &MainMenuUI::GrenadePan, 7000, 7000, 0, keys::kGrenade, 3},
        {"grenade 10000", &MainMenuUI::GrenadePan, 12345, 10000, 2345, keys::kGrenade, 4},
        {"grenade page, weapon price", &MainMenuUI::GrenadePan, 9000, 8000, 9000, keys::kGrenade,
         0},
        {"bullets 10000 with 9999", &MainMenuUI::BulletsPan, 9999, 10000, 9999, keys::kGiveBullets,
         0},
        {"bullets 7000 with 9999", &MainMenuUI::BulletsPan, 9999, 7000, 2999, keys::kGiveBullets,
         300},
        {"bullets 5000", &MainMenuUI::BulletsPan, 5000, 5000, 0, keys::kGiveBullets, 200},
        {"bullets 10000", &MainMenuUI::BulletsPan, 10000, 10000, 0, keys::kGiveBullets, 400},
        {"health 8000 is a weapon price only", &MainMenuUI::HealthPan, 8000, 8000, 8000,
         keys::kGiveHealth, 0},
        {"health 5000 with 5200", &MainMenuUI::HealthPan, 5200, 5000, 200, keys::kGiveHealth, 2},
        {"health 7000", &MainMenuUI::HealthPan, 7000, 7000, 0, keys::kGiveHealth, 3},
        {"health 10000", &MainMenuUI::HealthPan, 10001, 10000, 1, keys::kGiveHealth, 4},
        {"pistol 1000", &MainMenuUI::CoinPan, 1000, 1000, 0, keys::kPistol, 1},
        {"pistol at the second price 6000", &MainMenuUI::CoinPan, 6500, 6000, 500, keys::kPistol,
         1},
        {"M416 4000", &MainMenuUI::CoinPan, 4000, 4000, 0, keys::kM416, 1},
        {"machine gun 5000", &MainMenuUI::CoinPan, 5000, 5000, 0, keys::kMp5, 1},
        {"shotgun 7000", &MainMenuUI::CoinPan, 7000, 7000, 0, keys::kShotGun, 1},
        {"sniper 8000", &MainMenuUI::CoinPan, 8000, 8000, 0, keys::kSniper, 1},
        {"sniper with 7999", &MainMenuUI::CoinPan, 7999, 8000, 7999, keys::kSniper, 0},
        {"weapon page, pack price", &MainMenuUI::CoinPan, 20000, 10000, 20000, keys::kSniper, 0},
        {"no page open", nullptr, 20000, 10000, 20000, keys::kGrenade, 0},
        {"no page open, weapon price", nullptr, 20000, 8000, 20000, keys::kSniper, 0},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Goods add up in the store, so without this the 2 grenades bought by the first row would
        // still be there when the second row expects 0.
        world.store.deleteAll();
        world.store.setInt(keys::kScore, c.score);
        // Leaves the previous row's page. The rows with no page follow a weapon page row, and with
        // that page still open a press of 8000 would buy the sniper instead of doing nothing.
        menu().ShopBacktoMainMenuPan();
        if (c.page) {
            menu().ShopPan();
            (menu().*c.page)();
        }
        world.frames(1);  // the wallet notes the open page
        wallet().DeductCoin(c.price);
        EXPECT_EQ(stored(keys::kScore), c.wantScore);
        EXPECT_EQ(stored(c.key), c.wantKey);
        // The second bullets key must appear with a successful bullets purchase and in no other
        // row. hasKey is used because a stored 0 would otherwise pass as absent.
        EXPECT_EQ(world.store.hasKey(keys::kGiveBullets1),
                  c.key == keys::kGiveBullets && c.wantKey != 0);
    }
}

// Owning a weapon does not block buying it: 16000 coins pay 8000 twice and end at 0. The second
// press needs no new page handler, as the weapon page is still open.
TEST_F(WalletTest, OwnedWeaponIsChargedAgainAndItsMarkerShowsNextFrame) {
    world.store.setInt(keys::kScore, 16000);
    menu().ShopPan();
    menu().CoinPan();
    world.frames(1);
    wallet().DeductCoin(8000);
    EXPECT_EQ(stored(keys::kSniper), 1);
    EXPECT_TRUE(menu().SniperBuy->activeSelf()) << "the marker waits for the menu's next frame";
    world.frames(1);
    EXPECT_FALSE(menu().SniperBuy->activeSelf());
    EXPECT_TRUE(menu().SniperEquiped->activeSelf());
    wallet().DeductCoin(8000);
    EXPECT_EQ(stored(keys::kScore), 0);
}

TEST_F(WalletTest, PageFlagsFollowTheOpenPageFirstInOrder) {
    struct FlagCase {
        Handler page;
        std::array<bool, 4> want;  // isGrenade, isHealth, isGunPanel, isBulletPanel
    };
    // The rows run in one world, so each one also proves that the flag of the page before it was
    // cleared.
    const FlagCase cases[] = {
        {&MainMenuUI::GrenadePan, {true, false, false, false}},
        {&MainMenuUI::HealthPan, {false, true, false, false}},
        {&MainMenuUI::CoinPan, {false, false, true, false}},
        {&MainMenuUI::BulletsPan, {false, false, false, true}},
        {&MainMenuUI::ShopBacktoMainMenuPan, {false, false, false, false}},
    };
    for (const FlagCase& c : cases) {
        (menu().*c.page)();
        world.frames(1);
        const std::array<bool, 4> have = {wallet().isGrenade, wallet().isHealth,
                                          wallet().isGunPanel, wallet().isBulletPanel};
        EXPECT_EQ(have, c.want);
    }
    // Two pages forced open at once: the first in the order grenade, health, gun, bullets wins.
    menu().ShopPan();
    menu().BulletsPan();
    // Activated directly instead of through HealthPan, so that no page handler runs and the
    // bullets panel stays open beside it.
    menu().HealthPanel->setActive(true);
    world.frames(1);
    EXPECT_TRUE(wallet().isHealth);
    EXPECT_FALSE(wallet().isBulletPanel);
}

TEST_F(WalletTest, NegativeOrMissingCoinsAreFlooredOnTheNextFrame) {
    world.store.setInt(keys::kScore, -50);
    world.frames(1);
    EXPECT_EQ(world.store.getInt(keys::kScore, -1), 0);
    world.store.deleteKey(keys::kScore);
    world.frames(1);
    EXPECT_TRUE(world.store.hasKey(keys::kScore));
    EXPECT_EQ(world.store.getInt(keys::kScore, -1), 0);
}

TEST_F(WalletTest, GrantOperationsByNameSaturateInsteadOfWrapping) {
    sl::Runtime& rt = *world.runtime;
    ASSERT_TRUE(rt.invoke(wallet(), "GiveCoin", sl::Value(250)));
    EXPECT_EQ(stored(keys::kScore), 250);
    ASSERT_TRUE(rt.invoke(wallet(), "GiveGrenade", sl::Value(2)));
    ASSERT_TRUE(rt.invoke(wallet(), "TransferHealth", sl::Value(3)));
    EXPECT_EQ(stored(keys::kGrenade), 2);
    EXPECT_EQ(stored(keys::kGiveHealth), 3);

    // Five below the limit plus 1000 would overflow an int; the sum must stop at INT_MAX. The
    // grenades below test the other end, where INT_MIN + 1 less 10 must stop at INT_MIN.
    world.store.setInt(keys::kScore, INT_MAX - 5);
    ASSERT_TRUE(rt.invoke(wallet(), "GiveCoin", sl::Value(1000)));
    EXPECT_EQ(stored(keys::kScore), INT_MAX);
    world.store.setInt(keys::kGrenade, INT_MIN + 1);
    ASSERT_TRUE(rt.invoke(wallet(), "GiveGrenade", sl::Value(-10)));
    EXPECT_EQ(stored(keys::kGrenade), INT_MIN);
}

// 40 already stored plus two gifts of 100 make 240. The marker stays 1 after the second gift, so
// it is a flag and not a count.
TEST_F(WalletTest, GiveBulletsTwiceAddsBothAndMarksTheMerge) {
    world.store.setInt(keys::kGiveBullets, 40);
    ASSERT_TRUE(world.runtime->invoke(wallet(), "GiveBullets", sl::Value(100)));
    ASSERT_TRUE(world.runtime->invoke(wallet(), "GiveBullets", sl::Value(100)));
    EXPECT_EQ(stored(keys::kGiveBullets), 240);
    EXPECT_EQ(stored(keys::kGiveBullets1), 1);
}

TEST_F(WalletTest, WatchAnAdEntryPointsSetTheirFlagOnly) {
    const std::pair<void (DeductionMoney::*)(), std::string_view> cases[] = {
        {&DeductionMoney::WatchAddforCoin, keys::kWatchaddCoin},
        {&DeductionMoney::WatchAddforHealth, keys::kWatchaddHealth},
        {&DeductionMoney::WatchAddforGrendae, keys::kWatchaddGrenade},
        {&DeductionMoney::WatchAddforBullets, keys::kWatchaddbullets},
    };
    for (const auto& [entry, key] : cases) {
        world.store.deleteAll();
        (wallet().*entry)();
        // Checks all four keys after each call, so an entry that also set a neighbour's flag would
        // fail.
        for (const auto& [other, otherKey] : cases)
            EXPECT_EQ(stored(otherKey), otherKey == key ? 1 : 0) << key;
        EXPECT_EQ(stored(keys::kScore), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Random gift

TEST_F(WalletTest, RandomGiftGrantsOneOfThreeAboutEquallyWithItsOneMessage) {
    constexpr int kDraws = 3000;
    // A fixed seed gives the same draws on each run, so the count check below cannot fail by
    // chance from time to time.
    world.random.reseed(20260101);
    int coins = 0, health = 0, grenades = 0;
    for (int i = 0; i < kDraws; ++i) {
        const int score = stored(keys::kScore);
        const int packs = stored(keys::kGiveHealth);
        const int thrown = stored(keys::kGrenade);
        wallet().RandomRewardCallBack();
        // Compares with the balances taken just before the call and demands the exact step, so a
        // gift of another size counts as none and fails the sum below.
        const bool gotCoins = stored(keys::kScore) == score + 1000;
        const bool gotHealth = stored(keys::kGiveHealth) == packs + 1;
        const bool gotGrenade = stored(keys::kGrenade) == thrown + 1;
        ASSERT_EQ(gotCoins + gotHealth + gotGrenade, 1) << "call-back " << i;
        ASSERT_EQ(MenuWorld::visible(menu().ThousandCoinsGets), gotCoins) << i;
        ASSERT_EQ(MenuWorld::visible(menu().OneHealthGets), gotHealth) << i;
        ASSERT_EQ(MenuWorld::visible(menu().OneGrenadeGets), gotGrenade) << i;
        coins += gotCoins;
        health += gotHealth;
        grenades += gotGrenade;
        // The next round expects its own message to be the only one visible, so this round's
        // message must be put away first.
        menu().backOffromPanel();
    }
    // A third each, within about five standard deviations (26 draws).
    for (int count : {coins, health, grenades}) {
        // 3000 draws give 1000 expected per gift, and the strict bounds accept 871 to 1129.
        EXPECT_GT(count, kDraws / 3 - 130);
        EXPECT_LT(count, kDraws / 3 + 130);
    }
}

// Asking for the video and receiving the gift are separate steps: the request only reaches the
// host, and the gift arrives once the host reports the reward.
TEST_F(WalletTest, RandomGiftTravelsThroughTheBridge) {
    wallet().RewardedVide();
    EXPECT_TRUE(world.host.wasCalled("ShowReward"));
    EXPECT_EQ(stored(keys::kScore) + stored(keys::kGiveHealth) + stored(keys::kGrenade), 0)
        << "nothing before the video is watched";
    ASSERT_TRUE(world.host.reward());
    world.frames(1);
    // All three totals were 0 above, so a total equal to one gift's size can only come from this
    // reward.
    const int granted = (stored(keys::kScore) == 1000) + (stored(keys::kGiveHealth) == 1) +
                        (stored(keys::kGrenade) == 1);
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(MenuWorld::visible(menu().Backbt));
}

TEST_F(WalletTest, RandomGiftWithoutAMenuGrantsAndSkipsTheMessage) {
    world.runtime->loadScene("GamePlay");
    world.frames(1);
    auto* gift = world.runtime->createObject("Gift").addComponent<DeductionMoney>();
    gift->RandomRewardCallBack();
    EXPECT_EQ((stored(keys::kScore) == 1000) + (stored(keys::kGiveHealth) == 1) +
                  (stored(keys::kGrenade) == 1),
              1);
    // The test does not fix which gift is drawn, so any one of the three skip messages is
    // accepted.
    const bool skipped =
        world.log.contains("MainMenuUI.instance is not available: Thousndcoin skipped") ||
        world.log.contains("MainMenuUI.instance is not available: OneHEALTH skipped") ||
        world.log.contains("MainMenuUI.instance is not available: OneGrenade skipped");
    EXPECT_TRUE(skipped);
}

}  // namespace
}  // namespace game::menu_test
