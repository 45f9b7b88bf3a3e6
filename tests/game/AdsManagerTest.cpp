/*
 * Drives ShowRewardedVideo in a headless menu world and checks what it leaves behind: the stored
 * reward flags and the message shown or logged. The fixture raises the flags to 1 before each
 * test, so a count of 0 means the call lowered them and 7 means it left them alone. Network state
 * decides the flags; the loaded scene decides where the message goes. The last test follows the
 * object through scene loads.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "MenuWorld.hpp"
#include "game/profile/Keys.hpp"

namespace game::menu_test {
namespace {

constexpr std::array<std::string_view, 7> kFlags = {
    keys::kWatchaddCoin,  keys::kWatchaddHealth, keys::kWatchaddGrenade, keys::kWatchaddbullets,
    keys::kPlayerGiveAdd, keys::kPlayerGiveAmmo, keys::kSkipLevel};

class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.start();
        for (std::string_view flag : kFlags) world.store.setInt(flag, 1);
    }
    // A missing key reads as 0 here, so this count can't tell a flag written to 0 from one
    // deleted.
    int flagsSet() const {
        int set = 0;
        for (std::string_view flag : kFlags) set += world.store.getInt(flag, 0) == 1;
        return set;
    }
    // loadScene only requests the change, so a frame must run before the name is checked. A failed
    // ASSERT leaves this helper but not the calling test.
    void enterGamePlay() {
        world.runtime->loadScene("GamePlay");
        world.frames(1);
        ASSERT_EQ(world.sceneName(), "GamePlay");
    }

    MenuWorld world;
};

TEST_F(AdsManagerTest, InTheMenuWithNetworkClearsTheFlagsAndSaysNoVideo) {
    world.ads().ShowRewardedVideo();
    EXPECT_EQ(flagsSet(), 0);
    // Clearing must write 0 and keep the key; flagsSet() would also be 0 after a delete.
    for (std::string_view flag : kFlags) EXPECT_TRUE(world.store.hasKey(flag)) << flag;
    EXPECT_TRUE(MenuWorld::visible(world.menu().ADSNotAvailable));
    EXPECT_FALSE(MenuWorld::visible(world.menu().InternetNotConnected));
}

TEST_F(AdsManagerTest, InTheMenuWithoutNetworkKeepsTheFlagsAndSaysNoInternet) {
    world.device.network = false;
    world.ads().ShowRewardedVideo();
    EXPECT_EQ(flagsSet(), 7);
    EXPECT_TRUE(world.log.contains("InternetNotConnected1"));
    EXPECT_TRUE(MenuWorld::visible(world.menu().InternetNotConnected));
    EXPECT_FALSE(MenuWorld::visible(world.menu().ADSNotAvailable));
}

TEST_F(AdsManagerTest, InGamePlayOnlyLogs) {
    enterGamePlay();
    world.log.clear();
    world.ads().ShowRewardedVideo();
    EXPECT_EQ(flagsSet(), 0);
    EXPECT_EQ(world.log.lines(), std::vector<std::string>{""});

    // The online call lowered the flags, so they are raised again; otherwise a count of 7 could
    // not show that the offline call keeps them.
    for (std::string_view flag : kFlags) world.store.setInt(flag, 1);
    world.device.network = false;
    world.log.clear();
    world.ads().ShowRewardedVideo();
    EXPECT_EQ(flagsSet(), 7);
    EXPECT_EQ(world.log.lines(), std::vector<std::string>{"InternetNotConnected"});
}

TEST_F(AdsManagerTest, OutsideGamePlayWithoutAMenuSkipsTheMessage) {
    world.runtime->loadScene("LoadingScene");
    world.frames(1);
    world.ads().ShowRewardedVideo();
    EXPECT_EQ(flagsSet(), 0);
    EXPECT_TRUE(world.log.contains("MainMenuUI.instance is not available: adnotavailable skipped"));
}

TEST_F(AdsManagerTest, FirstKeepsItsObjectAndLaterOnesDestroyTheirs) {
    AdsManager* first = &world.ads();
    // Living in the survivors scene is what carries the first object through the loads below.
    EXPECT_EQ(first->gameObject().scene(), &world.runtime->survivors());
    enterGamePlay();
    world.reopenMenu();  // the menu scene brings a second AdsManager
    world.frames(1);
    EXPECT_EQ(&world.ads(), first);
    int alive = 0;
    for (sl::Component* c : world.runtime->components())
        alive += dynamic_cast<AdsManager*>(c) != nullptr;
    EXPECT_EQ(alive, 1);
    world.ads().ShowRewardedVideo();
    EXPECT_TRUE(MenuWorld::visible(world.menu().ADSNotAvailable))
        << "the survivor reaches the new menu";
}

}  // namespace
}  // namespace game::menu_test
