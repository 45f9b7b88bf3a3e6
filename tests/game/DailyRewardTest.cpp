/*
 * Tests the daily chest in two layers: the pure clock rules, then real chest components on a menu
 * page with a button and timer text. The time of the last opening is stored as decimal text in
 * ticks; the rules turn it into seconds left, readiness and a countdown string. A press grants
 * goods, stores the current time and returns to the main menu. DailyReward follows the clock each
 * frame, while DailyReward1 ignores it and opens once per scene load, though both write the same
 * stored time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ScreenWorld.hpp"
#include "game/flow/SceneNames.hpp"
#include "game/menus/ChestClock.hpp"
#include "game/menus/DailyReward.hpp"
#include "game/menus/DailyReward1.hpp"
#include "game/menus/MainMenuUI.hpp"
#include "game/profile/Keys.hpp"

namespace game::screen_test {
namespace {

// Clock values are in ticks and the wait in milliseconds, so test times are scaled by this.
constexpr sl::Ticks kMs = sl::kTicksPerMillisecond;
constexpr const char* kSceneText = "scene text";

// ---- The clock rules ----

TEST(ChestClockTest, LastOpenIsAWholeUnsigned64BitDecimalOrNeverOpened) {
    struct Case {
        const char* text;
        std::uint64_t want;
    };
    // Zero stands for never opened, so text that can't be read makes the chest ready rather than
    // locking it. Leading zeros are accepted, but signs, spaces, separators and non-ASCII digits
    // are not. The largest 64-bit value is kept, and one more gives 0 rather than wrapping or
    // stopping at the maximum.
    const std::vector<Case> cases = {
        {"", 0},
        {"0", 0},
        {"007", 7},
        {"639028224000000000", 639028224000000000ULL},
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", 0},  // past 64 bits
        {"-1", 0},
        {"+1", 0},
        {" 1", 0},
        {"1 ", 0},
        {"1,000", 0},
        {"1.5", 0},
        {"0x10", 0},
        {"abc", 0},
        {"\xd9\xa1", 0},  // an Arabic-Indic digit one
    };
    for (const Case& c : cases)
        EXPECT_EQ(chest::parseLastOpen(c.text), c.want) << '"' << c.text << '"';
}

TEST(ChestClockTest, ReadyStrictlyAfterTheWaitInWholeMilliseconds) {
    constexpr sl::Ticks kNow = kNewYear2026;
    struct Case {
        const char* name;
        std::uint64_t lastOpen;
        bool ready;
    };
    // Elapsed time is cut to whole milliseconds before the wait is compared. A wait of 5000 ms
    // plus almost one more still counts as 5000, leaving 0, which is not ready; 5001 ms is past
    // it. A stored time ahead of the clock counts as ready, so setting the clock back does not
    // lock the chest.
    const std::vector<Case> cases = {
        {"just opened", kNow, false},
        {"exactly MsToWait", kNow - 5000 * kMs, false},
        {"MsToWait and a fraction of a millisecond", kNow - 5000 * kMs - (kMs - 1), false},
        {"one millisecond more", kNow - 5001 * kMs, true},
        {"never opened", 0, true},
        {"opened in the future: the clock went back", kNow + 1, true},
        {"far in the future", std::numeric_limits<std::uint64_t>::max(), true},
    };
    for (const Case& c : cases) {
        const float left = chest::timeLeft(kNow, c.lastOpen, 5000.0f);
        EXPECT_EQ(chest::isReady(left), c.ready) << c.name << ": left " << left;
    }
    EXPECT_EQ(chest::timeLeft(kNow, kNow - 5000 * kMs, 5000.0f), 0.0f);
    // The wait goes in as milliseconds but the result is seconds: 60000 - 400 = 59600 ms, or 59.6.
    EXPECT_FLOAT_EQ(chest::timeLeft(kNow, kNow - 400 * kMs, 60000.0f), 59.6f);
}

TEST(ChestClockTest, CountdownTruncatesHoursAndMinutesAndRoundsSeconds) {
    struct Case {
        float left;
        const char* want;
    };
    // Seconds are rounded after the minutes are cut off, and the rounding does not carry. 59.6 has
    // 0 whole minutes and rounds to 60 seconds, and 3599.6 gives 59 minutes 60 seconds. 61.5
    // leaves 1.5 seconds, shown as 02. Hours are not wrapped at a day or padded.
    const std::vector<Case> cases = {
        {0.0f, "0时 00分 00秒"},
        {0.5f, "0时 00分 01秒"},  // halves away from zero
        {4.4f, "0时 00分 04秒"},
        {59.4f, "0时 00分 59秒"},
        {59.6f, "0时 00分 60秒"},
        {61.5f, "0时 01分 02秒"},
        {3599.6f, "0时 59分 60秒"},
        {3600.0f, "1时 00分 00秒"},
        {3.0f * 3600 + 5 * 60 + 9, "3时 05分 09秒"},
        {360000.0f, "100时 00分 00秒"},
    };
    // One string is reused, starting with other text, to show that the formatter replaces its
    // contents instead of appending.
    std::string text = "reused";
    for (const Case& c : cases) {
        chest::formatCountdown(c.left, text);
        EXPECT_EQ(text, c.want) << "left " << c.left;
    }
}

// ---- The chest on the daily bonus page ----

// The main menu scene: a real MainMenuUI with its main page and the daily bonus page, on
// which a chest (DailyReward or DailyReward1) with its own Button and a timer text.
struct ChestWorld : ScreenWorld {
    sl::Ref<MainMenuUI> menu;
    sl::Ref<RewardChest> chest;
    sl::Ref<sl::GameObject> mainPage;
    sl::Ref<sl::GameObject> bonusPage;

    ChestWorld(bool variant1, bool pageShown, float msToWait = 5000.0f) {
        // The builder runs again at each load of the scene and refills the Refs above, so tests
        // reach the new objects through them. It captures this, so the world must stay at its
        // address while the runtime can load scenes.
        addScene(std::string(scenes::kMainMenu), [=, this](sl::Runtime& rt, sl::Scene& scene) {
            sl::GameObject& canvas = rt.createObject("Canvas", nullptr, &scene);
            auto* ui = canvas.addComponent<MainMenuUI>();
            menu = ui;
            sl::GameObject& page = rt.createObject("MainmenuPanel", &canvas);
            // The two pages start in opposite states, so pageShown decides whether the chest is
            // active from the start.
            page.setActive(!pageShown);
            mainPage = &page;
            ui->MainmenuPanel = &page;
            sl::GameObject& bonus = rt.createObject("DaiyBonusPanel", &canvas);
            bonus.setActive(pageShown);
            bonusPage = &bonus;
            ui->DaiyBonusPanel = &bonus;

            sl::GameObject& timer = rt.createObject("ChestTimer", &bonus);
            auto* text = timer.addComponent<sl::Text>();
            text->text = kSceneText;
            sl::GameObject& object = rt.createObject("Chest", &bonus);
            auto* button = object.addComponent<sl::Button>();
            // The button calls "ChestClick" by name on its own object, so one setup serves both
            // chest types.
            button->target = &object;
            button->operation = "ChestClick";
            RewardChest* c = variant1
                                 ? static_cast<RewardChest*>(object.addComponent<DailyReward1>())
                                 : object.addComponent<DailyReward>();
            c->MsToWait = msToWait;
            c->ChestTimer = text;
            chest = c;
        });
    }
    std::string timerText() const { return chest->ChestTimer->text; }
    sl::Button& button() const { return *chest->gameObject().getComponent<sl::Button>(); }
    // Tests call this before start(), so the value is in the store when the chest first looks.
    void storeLastOpen(std::uint64_t ticks) {
        store.setString(keys::kLastChestOpen, std::to_string(ticks));
    }
    // Compares stored totals, not gains, so a second opening is expected to give 200, 2 and 2.
    void expectGoods(int coins, int health, int grenades) const {
        EXPECT_EQ(store.getInt(keys::kScore), coins);
        EXPECT_EQ(store.getInt(keys::kGiveHealth), health);
        EXPECT_EQ(store.getInt(keys::kGrenade), grenades);
    }
};

TEST(DailyRewardTest, FreshProfileIsReadyAndAPressGrantsAndReturnsToTheMenu) {
    ChestWorld world(/*variant1=*/false, /*pageShown=*/true);
    world.start();
    world.frames(2);
    EXPECT_EQ(world.timerText(), DailyReward::kReadyText);
    EXPECT_TRUE(world.button().interactable);
    EXPECT_EQ(world.chest->ChestButton.get(), &world.button());

    // Moves the clock off its starting value, so the stored time can match only if it is taken at
    // the press. 1234 is in ticks, not milliseconds.
    world.clock.advance(1234);
    ASSERT_TRUE(world.button().click());
    world.expectGoods(100, 1, 1);
    EXPECT_EQ(world.store.getString(keys::kLastChestOpen), std::to_string(world.clock.now()));
    EXPECT_EQ(world.chest->lastchestopen, world.clock.now());
    EXPECT_FALSE(world.button().interactable);
    EXPECT_FALSE(world.bonusPage->activeSelf()) << "the page closes";
    EXPECT_TRUE(world.mainPage->activeSelf()) << "onto the bare main menu";
}

TEST(DailyRewardTest, CountdownRunsWhilePageIsShownAndEndsReadyInOneFrame) {
    ChestWorld world(false, /*pageShown=*/false);
    // Opened just now, so the full 5 s wait lies ahead when the page is shown.
    world.storeLastOpen(world.clock.now());
    world.start();
    world.frames(3);
    EXPECT_EQ(world.timerText(), kSceneText) << "nothing runs while the page is hidden";

    world.menu->DailyBonusPan();
    world.frames(1);
    EXPECT_FALSE(world.button().interactable);
    EXPECT_EQ(world.timerText(), "0时 00分 05秒");

    // 5000 - 700 = 4300 ms left; 4.3 rounds to 04.
    world.clock.advance(700 * kMs);
    world.frames(1);
    EXPECT_EQ(world.timerText(), "0时 00分 04秒");

    world.clock.advance(4300 * kMs);  // exactly MsToWait
    world.frames(1);
    EXPECT_EQ(world.timerText(), "0时 00分 00秒");
    EXPECT_FALSE(world.button().interactable);

    // At exactly 5000 ms nothing is left, yet the chest is still closed. This extra millisecond
    // passes the limit, and text and button change in the same frame.
    world.clock.advance(1 * kMs);
    world.frames(1);
    EXPECT_EQ(world.timerText(), DailyReward::kReadyText);
    EXPECT_TRUE(world.button().interactable);
}

TEST(DailyRewardTest, FirstFrameReadinessFromTheStoredTime) {
    const sl::Ticks now = kNewYear2026;
    struct Case {
        const char* name;
        std::string stored;  // "LastChestOpen"
        float msToWait;
        bool ready;
        const char* text;
    };
    // 11109000 ms is 3 × 3600 + 5 × 60 + 9 = 11109 s, the source of the 3 h 5 min 9 s text. With
    // 400 ms of a 60000 ms wait gone, 59.6 s shows as 60 seconds.
    const std::vector<Case> cases = {
        {"just opened", std::to_string(now), 5000.0f, false, "0时 00分 05秒"},
        {"exactly MsToWait ago", std::to_string(now - 5000 * kMs), 5000.0f, false, "0时 00分 00秒"},
        {"one millisecond later", std::to_string(now - 5001 * kMs), 5000.0f, true, "准备就绪!"},
        {"59.6 s left", std::to_string(now - 400 * kMs), 60000.0f, false, "0时 00分 60秒"},
        {"3 h 5 min 9 s left", std::to_string(now), 11109000.0f, false, "3时 05分 09秒"},
        {"stored in the future", std::to_string(now + 3600 * sl::kTicksPerSecond), 5000.0f, true,
         "准备就绪!"},
        {"not a number", "yesterday", 5000.0f, true, "准备就绪!"},
        {"signed", "-5", 5000.0f, true, "准备就绪!"},
        {"empty", "", 5000.0f, true, "准备就绪!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChestWorld world(false, true, c.msToWait);
        // Clock and stored time are set before start(), since the check below looks at the result
        // of the start itself, with no further frame.
        world.clock.set(now);
        world.store.setString(keys::kLastChestOpen, c.stored);
        world.start();
        EXPECT_EQ(world.button().interactable, c.ready);
        EXPECT_EQ(world.timerText(), c.text);
    }
}

TEST(DailyRewardTest, ReadyChestKeepsTheButtonStateTheSceneGaveIt) {
    ChestWorld world(false, false);
    world.start();
    world.button().interactable = false;  // as a scene may set it
    // The page was hidden until now, so the chest meets the disabled button in its first active
    // frame.
    world.bonusPage->setActive(true);
    world.frames(1);
    // Ready: the first frame leaves the button; the same frame's step then enables it.
    EXPECT_EQ(world.timerText(), DailyReward::kReadyText);
    EXPECT_TRUE(world.button().interactable);
}

TEST(DailyRewardTest, PressWithoutAMainMenuStillGrantsAndSaysWhatWasSkipped) {
    ChestWorld world(false, true);
    world.start();
    // Empties the shared reference while the menu object itself stays, so the chest finds no menu
    // to call.
    MainMenuUI::shared(*world.runtime).instance.reset();
    world.chest->ChestClick();
    world.expectGoods(100, 1, 1);
    EXPECT_TRUE(
        world.log.contains("MainMenuUI.instance is not available: BacktoMainMenuPan skipped"));
    // Closing the page is the menu's work, so without it the page stays open although the goods
    // were granted.
    EXPECT_TRUE(world.bonusPage->activeSelf());
}

TEST(DailyReward1Test, OpensOncePerSceneLoadWhateverTheStoredTime) {
    ChestWorld world(/*variant1=*/true, /*pageShown=*/true);
    world.storeLastOpen(world.clock.now());  // not ready by the clock
    world.start();
    world.frames(2);
    auto* chest = dynamic_cast<DailyReward1*>(world.chest.get());
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(DailyReward1::shared(*world.runtime).instance.get(), chest);
    EXPECT_TRUE(world.button().interactable) << "readiness is never tested";
    EXPECT_EQ(world.timerText(), kSceneText) << "no countdown is shown";

    ASSERT_TRUE(world.button().click());
    world.expectGoods(100, 1, 1);
    EXPECT_FALSE(world.bonusPage->activeSelf());
    // Showing the page again after 60 s, far beyond the 5 s wait, must not enable the button.
    world.bonusPage->setActive(true);
    world.clock.advance(60 * sl::kTicksPerSecond);
    world.frames(2);
    EXPECT_FALSE(world.button().interactable) << "disabled until the scene loads again";
    EXPECT_EQ(world.timerText(), kSceneText);

    // Loading the scene builds a new chest, and world.button() reaches it through the refilled
    // Ref; the local chest pointer still refers to the old one. The store outlives the load, so
    // the totals add up.
    world.runtime->loadScene(scenes::kMainMenu);
    world.frames(1);
    ASSERT_TRUE(world.button().click());
    world.expectGoods(200, 2, 2);
}

TEST(DailyReward1Test, ItsOwnReadinessTestCarriesItsReadyText) {
    ChestWorld world(true, true);
    world.storeLastOpen(world.clock.now());
    world.start();
    auto* chest = dynamic_cast<DailyReward1*>(world.chest.get());
    ASSERT_NE(chest, nullptr);
    // Called by hand because this chest's own frames never test readiness. A negative answer
    // leaves the text alone, and a positive one writes the ready text.
    EXPECT_FALSE(chest->isChestReady());
    EXPECT_EQ(world.timerText(), kSceneText);
    world.clock.advance(5001 * kMs);
    EXPECT_TRUE(chest->isChestReady());
    EXPECT_EQ(world.timerText(), "准备完毕!");
}

TEST(DailyReward1Test, APressRestartsTheWaitOfTheOtherChest) {
    ChestWorld first(true, true);
    first.start();
    first.chest->ChestClick();
    // Only this string passes between the two worlds, which shows that both chest types share one
    // key and one format.
    const std::string stored = first.store.getString(keys::kLastChestOpen);

    ChestWorld second(false, true);
    second.store.setString(keys::kLastChestOpen, stored);
    // The second world's clock stands 1 s after the press, so 4 of the 5 seconds remain.
    second.clock.set(first.clock.now() + 1000 * kMs);
    second.start();
    EXPECT_FALSE(second.button().interactable);
    EXPECT_EQ(second.timerText(), "0时 00分 04秒");
}

TEST(DailyRewardTest, SceneCheckWantsAButtonOnTheChestObject) {
    ChestWorld world(false, true);
    world.start();
    const sl::TypeInfo& type = world.chest->type();
    EXPECT_EQ(type.validate(*world.chest), "");
    // Removes the Button component and keeps the chest object; the frame lets the removal take
    // effect before the check is repeated.
    world.runtime->destroy(world.button());
    world.frames(1);
    EXPECT_NE(type.validate(*world.chest).find("needs a Button"), std::string::npos);
}

}  // namespace
}  // namespace game::screen_test
