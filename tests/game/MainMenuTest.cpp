/*
 * Calls the main menu's handlers directly, as its buttons would, and checks which panels show,
 * what is stored and logged, and what the host and the device are told. Handlers switch panels at
 * once, while counters, owned markers and scene changes need a frame to follow. reopenMenu()
 * stands for coming back to the menu: the store and the carousel position numbers1 survive it, but
 * panel visibility restarts as the scene has it. Several tests depend on that difference, and on
 * clearing the log or the host's commands before the step they measure.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "MenuWorld.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/models/AudioSource.hpp"

namespace game::menu_test {
namespace {

using Handler = void (MainMenuUI::*)();
using ObjectField = sl::Ref<sl::GameObject> MainMenuUI::*;

// The test framework builds a new fixture for each test, so store, log and carousel position never
// carry over from one test to another.
class MainMenuTest : public ::testing::Test {
protected:
    // This already counts as the first opening of the menu, which is why "rateUs" is 2 before a
    // test does anything.
    void SetUp() override { world.start(); }
    // Looked up at each use, so that checks made after reopenMenu() read the new scene's menu and
    // not the one it replaced.
    MainMenuUI& menu() { return world.menu(); }
    // Takes a pointer to the member, not the object, so tables of panels can be written once and
    // still be read from the current menu.
    bool visible(ObjectField field) { return MenuWorld::visible(menu().*field); }
    // Matches the argument as well as the command name. Commands accumulate, so a test that
    // repeats this check must clear them first or an earlier click could satisfy it.
    bool hostHeard(const std::string& name) const {
        return world.host.wasCalled("BtnClick", &name);
    }

    MenuWorld world;
};

TEST_F(MainMenuTest, FirstFrameMakesTheMenuPlayable) {
    sl::Runtime& rt = *world.runtime;
    // Time scale, audio pause and pointer lock belong to the runtime, not to the scene, so a level
    // could leave them like this. Opening the menu has to undo all three.
    rt.setTimeScale(0.0f);
    rt.setAudioPaused(true);
    rt.input().setPointerLocked(true);
    world.reopenMenu();

    EXPECT_EQ(rt.timeScale(), 1.0f);
    EXPECT_FALSE(rt.audioPaused());
    EXPECT_FALSE(rt.input().pointerLocked());
    ASSERT_TRUE(menu().srcBtnClick);
    // The click source must sit on the menu's own object.
    EXPECT_EQ(&menu().srcBtnClick->gameObject(), &menu().gameObject());
    EXPECT_TRUE(visible(&MainMenuUI::smoke));
    EXPECT_TRUE(visible(&MainMenuUI::Watch3DoBjectsCamera));
}

// Each opening raises "rateUs" by one; stored values 8, 16, ... (the 7th, 15th, ... opening of
// a fresh profile) also log "in rateus".
TEST_F(MainMenuTest, OpeningsCountRateUsAndEveryEighthValueLogsInRateus) {
    EXPECT_EQ(world.store.getInt(keys::kRateUs), 2) << "the first opening of a fresh profile";
    EXPECT_TRUE(world.log.contains("2"));
    EXPECT_FALSE(world.log.contains("in rateus"));
    // Openings 2 to 17 store 3 to 18, which crosses both 8 and 16 and so shows that the message
    // repeats.
    for (int opening = 2; opening <= 17; ++opening) {
        // Without this, "in rateus" from opening 7 would still be found at opening 8, where 9 is
        // stored.
        world.log.clear();
        world.reopenMenu();
        const int stored = opening + 1;
        EXPECT_EQ(world.store.getInt(keys::kRateUs), stored) << "opening " << opening;
        EXPECT_TRUE(world.log.contains(std::to_string(stored))) << "opening " << opening;
        EXPECT_EQ(world.log.contains("in rateus"), stored % 8 == 0) << "opening " << opening;
    }
}

// A flag left in the store and the panel that the next opening of the menu must show for it.
struct ModeCase {
    std::string_view flag;
    ObjectField panel;
};

TEST_F(MainMenuTest, ModeReturnFlagOpensItsPanelOnceAndTellsTheHost) {
    const ModeCase cases[] = {
        {keys::kEliteMissionPanel, &MainMenuUI::EliteMissionPanel},
        {keys::kRoyaleBattlePanel, &MainMenuUI::RoyaleBattlePanel},
        {keys::kCombatFieldPanel, &MainMenuUI::CombatFieldPanel},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::string(c.flag));
        world.store.setInt(c.flag, 1);
        // Drops what the previous case sent, so the host check below can only be met by this
        // opening.
        world.host.clearCommands();
        world.reopenMenu();
        EXPECT_TRUE(visible(c.panel));
        EXPECT_TRUE(visible(&MainMenuUI::MissionsPanel));
        EXPECT_FALSE(visible(&MainMenuUI::MainmenuPanel));
        EXPECT_FALSE(visible(&MainMenuUI::Play));
        // The default of -1 tells a flag written back as 0 from a key that is absent.
        EXPECT_EQ(world.store.getInt(c.flag, -1), 0);
        EXPECT_TRUE(hostHeard(std::string(c.flag)));

        // The flag was cleared by the opening above, so this second one has nothing left to act
        // on.
        world.reopenMenu();
        EXPECT_FALSE(visible(&MainMenuUI::MissionsPanel)) << "the next opening is the bare menu";
        EXPECT_TRUE(visible(&MainMenuUI::MainmenuPanel));
    }
}

// The flags are not exclusive: each one set is consumed, but a single panel stays open. Leaving
// the losing flags set would open their panels at a later visit.
TEST_F(MainMenuTest, SeveralModeFlagsEndOnCombatFieldWithAllCleared) {
    for (std::string_view flag :
         {keys::kEliteMissionPanel, keys::kRoyaleBattlePanel, keys::kCombatFieldPanel})
        world.store.setInt(flag, 1);
    world.reopenMenu();
    EXPECT_TRUE(visible(&MainMenuUI::CombatFieldPanel));
    EXPECT_FALSE(visible(&MainMenuUI::EliteMissionPanel));
    EXPECT_FALSE(visible(&MainMenuUI::RoyaleBattlePanel));
    for (std::string_view flag :
         {keys::kEliteMissionPanel, keys::kRoyaleBattlePanel, keys::kCombatFieldPanel})
        EXPECT_EQ(world.store.getInt(flag, -1), 0) << flag;
}

TEST_F(MainMenuTest, CountersAndOwnedMarkersFollowTheStoreOnTheNextFrame) {
    world.store.setInt(keys::kScore, 1234);
    world.store.setInt(keys::kGrenade, 7);
    // A negative count is displayed as it is, not raised to zero.
    world.store.setInt(keys::kGiveHealth, -3);
    world.store.setInt(keys::kSniper, 1);
    world.store.setInt(keys::kM416, 2);  // only 1 means owned
    // The menu copies the store into its labels and markers during a frame, so nothing changes on
    // screen before this call.
    world.frames(1);
    EXPECT_EQ(menu().TotalCoins->text, "1234");
    EXPECT_EQ(menu().TotalGrenades->text, "7");
    EXPECT_EQ(menu().TotalHealth->text, "-3");
    EXPECT_FALSE(menu().SniperBuy->activeSelf());
    EXPECT_TRUE(menu().SniperEquiped->activeSelf());
    EXPECT_TRUE(menu().M416Buy->activeSelf());
    EXPECT_FALSE(menu().M416Equiped->activeSelf());

    // Taking the ownership away again must not bring the buy marker back while this scene lives.
    world.store.setInt(keys::kSniper, 0);
    world.frames(1);
    EXPECT_TRUE(menu().SniperEquiped->activeSelf()) << "a marker never switches back in a scene";
}

TEST_F(MainMenuTest, PageHandlersReportTheirPanelToTheHost) {
    const std::pair<Handler, std::string> cases[] = {
        {&MainMenuUI::EliteMissionPan, "EliteMissionPanel"},
        {&MainMenuUI::RoyaleBattlePan, "RoyaleBattlePanel"},
        {&MainMenuUI::CombatFieldPan, "CombatFieldPanel"},
        {&MainMenuUI::InventoryPan, "InventoryPanel"},
        {&MainMenuUI::SelectTeamPan, "SelectTeamPanel"},
        {&MainMenuUI::DailyBonusPan, "DailyBonusPanel"},
    };
    for (const auto& [handler, name] : cases) {
        // Cleared for each handler, so a name reported by an earlier page cannot stand in for this
        // one.
        world.host.clearCommands();
        (menu().*handler)();
        EXPECT_TRUE(hostHeard(name)) << name;
    }
    // These three handlers change pages too, but must send the host nothing at all.
    world.host.clearCommands();
    menu().ShopPan();
    menu().SettingOn();
    menu().BacktoMainMenuPan();
    EXPECT_TRUE(world.host.commands().empty());
}

// Opening a mode panel hides Play, and going back restores the rest of the menu without it. Only a
// new scene shows it again.
TEST_F(MainMenuTest, PlayStaysHiddenAfterAModePanel) {
    menu().RoyaleBattlePan();
    menu().BacktoMainMenuPan();
    EXPECT_TRUE(visible(&MainMenuUI::MainmenuPanel));
    EXPECT_TRUE(visible(&MainMenuUI::smoke));
    EXPECT_TRUE(visible(&MainMenuUI::Watch3DoBjectsCamera));
    EXPECT_FALSE(visible(&MainMenuUI::MissionsPanel));
    EXPECT_FALSE(visible(&MainMenuUI::Play));
    world.reopenMenu();
    EXPECT_TRUE(visible(&MainMenuUI::Play)) << "a new main menu starts as the scene has it";
}

// A handler that raises a message and the one message panel it must leave visible.
struct MessageCase {
    Handler raise;
    ObjectField panel;
};
constexpr MessageCase kMessages[] = {
    {&MainMenuUI::adnotavailable, &MainMenuUI::ADSNotAvailable},
    {&MainMenuUI::InternetnotAVAIL, &MainMenuUI::InternetNotConnected},
    {&MainMenuUI::Thousndcoin, &MainMenuUI::ThousandCoinsGets},
    {&MainMenuUI::OneHEALTH, &MainMenuUI::OneHealthGets},
    {&MainMenuUI::OneGrenade, &MainMenuUI::OneGrenadeGets},
};

TEST_F(MainMenuTest, EachMessageShowsExactlyItsPanelWithTheCloseButton) {
    for (const MessageCase& shown : kMessages) {
        menu().adnotavailable();  // another message first: the next one must replace it
        (menu().*shown.raise)();
        // Goes through the whole table, so a panel left over from the earlier message fails the
        // test as surely as a missing one.
        for (const MessageCase& other : kMessages)
            EXPECT_EQ(visible(other.panel), other.panel == shown.panel);
        EXPECT_TRUE(visible(&MainMenuUI::Backbt));
        EXPECT_FALSE(visible(&MainMenuUI::smoke));
        EXPECT_FALSE(visible(&MainMenuUI::Watch3DoBjectsCamera));
        // One close handler serves all the messages: it hides whichever is up, together with the
        // close button, and brings the smoke back.
        menu().backOffromPanel();
        for (const MessageCase& other : kMessages) EXPECT_FALSE(visible(other.panel));
        EXPECT_FALSE(visible(&MainMenuUI::Backbt));
        EXPECT_TRUE(visible(&MainMenuUI::smoke));
    }
}

// Closing a message cannot simply switch the camera on: the open shop keeps it off, so the handler
// has to take the shop's state into account.
TEST_F(MainMenuTest, CameraAfterAMessageDependsOnTheShop) {
    menu().OneHEALTH();
    menu().backOffromPanel();
    EXPECT_TRUE(visible(&MainMenuUI::Watch3DoBjectsCamera)) << "over the bare menu";

    menu().ShopPan();
    menu().Thousndcoin();
    menu().backOffromPanel();
    EXPECT_FALSE(visible(&MainMenuUI::Watch3DoBjectsCamera)) << "over the open shop";
    EXPECT_TRUE(visible(&MainMenuUI::ShopPanel));
}

// One back handler closes both pages, whichever of the two is showing, and follows the same camera
// rule as closing a message.
TEST_F(MainMenuTest, SetingBackClosesSettingsAndCustomisation) {
    for (bool customising : {false, true}) {
        SCOPED_TRACE(customising ? "from customisation" : "from settings");
        menu().SettingOn();
        EXPECT_FALSE(visible(&MainMenuUI::Watch3DoBjectsCamera));
        if (customising) {
            // Customisation replaces the settings panel instead of opening over it.
            menu().CustomizationOn();
            EXPECT_FALSE(visible(&MainMenuUI::settingPanel));
            EXPECT_TRUE(visible(&MainMenuUI::customizationPanel));
        }
        menu().SetingBack();
        EXPECT_FALSE(visible(&MainMenuUI::settingPanel));
        EXPECT_FALSE(visible(&MainMenuUI::customizationPanel));
        EXPECT_TRUE(visible(&MainMenuUI::smoke));
        EXPECT_TRUE(visible(&MainMenuUI::Watch3DoBjectsCamera));
    }
    menu().ShopPan();
    menu().SettingOn();
    menu().SetingBack();
    EXPECT_FALSE(visible(&MainMenuUI::Watch3DoBjectsCamera)) << "the shop is still open";

    menu().SettingOn();
    menu().CustomizationOn();
    // Saving goes one step back, to the settings, whereas SetingBack leaves both pages.
    menu().CustomizationSave();
    EXPECT_TRUE(visible(&MainMenuUI::settingPanel));
    EXPECT_FALSE(visible(&MainMenuUI::customizationPanel));
}

TEST_F(MainMenuTest, ClickSoundPlaysTheClipOnItsOwnSource) {
    sl::AudioSource& source = *menu().srcBtnClick;
    // Counted as a difference, because the source may have played before this point.
    const int before = source.plays();
    menu().SettingOn();        // with sound
    menu().SoundOff();         // without
    menu().CustomizationOn();  // without
    menu().CustomizationSave();
    // Of the four calls, SettingOn and CustomizationSave click and the other two are silent, hence
    // exactly two more plays.
    EXPECT_EQ(source.plays(), before + 2);
    EXPECT_EQ(source.clip.name, "click");
    EXPECT_FALSE(visible(&MainMenuUI::Music));
    menu().SoundOn();
    EXPECT_TRUE(visible(&MainMenuUI::Music));
}

TEST_F(MainMenuTest, ShopPagesAreExclusive) {
    const std::pair<Handler, ObjectField> pages[] = {
        {&MainMenuUI::CoinPan, &MainMenuUI::CoinPanel},
        {&MainMenuUI::HealthPan, &MainMenuUI::HealthPanel},
        {&MainMenuUI::GrenadePan, &MainMenuUI::GrenadePanel},
        {&MainMenuUI::BulletsPan, &MainMenuUI::BulletsPanel},
    };
    for (const auto& [open, page] : pages) {
        // Closing the shop first means each page handler has to open the shop itself, not just
        // swap the page inside it.
        menu().ShopBacktoMainMenuPan();
        (menu().*open)();
        EXPECT_TRUE(visible(&MainMenuUI::ShopPanel));
        EXPECT_FALSE(visible(&MainMenuUI::Watch3DoBjectsCamera));
        for (const auto& [other, otherPage] : pages)
            EXPECT_EQ(visible(otherPage), otherPage == page);
    }
    menu().ShopBacktoMainMenuPan();
    EXPECT_FALSE(visible(&MainMenuUI::ShopPanel));
    EXPECT_TRUE(visible(&MainMenuUI::Watch3DoBjectsCamera));
}

TEST_F(MainMenuTest, WeaponPagesAreExclusive) {
    const std::pair<Handler, ObjectField> pages[] = {
        {&MainMenuUI::Ak47Pan, &MainMenuUI::Ak47InfoPanel},
        {&MainMenuUI::MachineGunPan, &MainMenuUI::MachineGunInfoPanel},
        {&MainMenuUI::PistolPan, &MainMenuUI::PistolInfoPanel},
        {&MainMenuUI::M416Pan, &MainMenuUI::M416InfoPanel},
        {&MainMenuUI::ShotgunPan, &MainMenuUI::ShotgunInfoPanel},
        {&MainMenuUI::Sniper, &MainMenuUI::SniperInfoPanel},
    };
    for (const auto& [open, page] : pages) {
        (menu().*open)();
        // activeSelf() reads the panel's own switch, so the result does not depend on whether the
        // page around it is open.
        for (const auto& [other, otherPage] : pages)
            EXPECT_EQ((menu().*otherPage)->activeSelf(), otherPage == page);
    }
}

TEST_F(MainMenuTest, ExitAndLinks) {
    // The addresses are set after the menu has started, so the handlers must read them when
    // pressed, not keep a copy from start-up.
    world.runtime->setContentSettings(
        {{"moreGamesUrl", "https://example.com/more"}, {"rateUrl", "https://example.com/rate"}});
    menu().btn_More_Fun();
    EXPECT_EQ(world.device.lastOpenedUrl, "https://example.com/more");
    menu().btn_rate_Now();
    EXPECT_EQ(world.device.lastOpenedUrl, "https://example.com/rate");

    menu().ExitPan();
    EXPECT_TRUE(visible(&MainMenuUI::ExitPanel));
    EXPECT_FALSE(visible(&MainMenuUI::Watch3DoBjectsCamera));
    menu().ExitNo();
    EXPECT_FALSE(visible(&MainMenuUI::ExitPanel));
    EXPECT_TRUE(visible(&MainMenuUI::Watch3DoBjectsCamera));
    // Checked between the two answers, since ExitYes sets the same flag and would hide a quit
    // requested by ExitNo.
    EXPECT_FALSE(world.device.quitRequested);
    menu().ExitYes();
    EXPECT_TRUE(world.log.contains("Exit"));
    EXPECT_TRUE(world.device.quitRequested);

    menu().btn_Play();
    // The scene change takes effect during a frame, not inside btn_Play().
    world.frames(1);
    EXPECT_EQ(world.sceneName(), "LoadingScene");
}

TEST_F(MainMenuTest, EmptyWebAddressIsRefusedWithoutEffect) {
    menu().btn_rate_Now();  // no content settings in this world
    EXPECT_TRUE(world.device.lastOpenedUrl.empty());
    // The address is empty, so the logged message ends right after the colon and space.
    EXPECT_TRUE(world.log.contains("Refused to open address: "));
}

// ---------------------------------------------------------------------------------------------
// Character carousel

struct CarouselStep {
    // Selects the handler: ForwareCharacterCheck when true, BackwardCharacterCheck when false.
    bool forward;
    // Passed to the handler unchanged. It is a distance, so a negative value moves against the
    // handler's direction.
    int step;
    int position;  // numbers1 afterwards
    int shown;     // the character shown afterwards (1..5)
    int info;      // the information panel shown afterwards (1..3)
};

// The steps form one walk, each starting where the last ended, so their order matters. From 4, a
// backward step of 9 would give -5 and is held at 1. From 1, a forward step of INT_MAX must stop
// at 5 without wrapping round. From 5, a backward step of INT_MIN would exceed the int range and
// is held at INT_MAX.
TEST_F(MainMenuTest, CarouselClampsAtItsEndsAndSharesTheThirdInfoPanel) {
    const CarouselStep steps[] = {
        {true, 1, 2, 2, 2},
        {true, 1, 3, 3, 3},
        {true, 1, 4, 4, 3},
        {true, 1, 5, 5, 3},
        {true, 1, 5, 5, 3},
        {false, 1, 4, 4, 3},
        {false, 9, 1, 1, 1},
        {false, 1, 1, 1, 1},
        {true, INT_MAX, 5, 5, 3},
        // A wrong sign passes the far end, which this handler does not clamp: display unchanged.
        {false, INT_MIN, INT_MAX, 5, 3},
    };
    const ObjectField characters[] = {&MainMenuUI::Character1, &MainMenuUI::Character2,
                                      &MainMenuUI::Character3, &MainMenuUI::Character4,
                                      &MainMenuUI::Character5};
    const ObjectField holes[] = {&MainMenuUI::GreenHole1, &MainMenuUI::GreenHole2,
                                 &MainMenuUI::GreenHole3, &MainMenuUI::GreenHole4,
                                 &MainMenuUI::GreenHole5};
    const ObjectField infos[] = {&MainMenuUI::InfoPanel1, &MainMenuUI::InfoPanel2,
                                 &MainMenuUI::InfoPanel3};
    // The characters sit on this page, so none of them counts as visible until it is open.
    menu().SelectTeamPan();
    int index = 0;
    for (const CarouselStep& s : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        if (s.forward)
            menu().ForwareCharacterCheck(s.step);
        else
            menu().BackwardCharacterCheck(s.step);
        EXPECT_EQ(world.numbers1(), s.position);
        for (int k = 1; k <= 5; ++k) {
            // The character and its marker must change together, with exactly one of each on.
            EXPECT_EQ(visible(characters[k - 1]), k == s.shown) << "character " << k;
            EXPECT_EQ(visible(holes[k - 1]), k == s.shown) << "marker " << k;
        }
        // Positions 3, 4 and 5 share the third panel, so a step from 3 to 4 changes the character
        // but not the information.
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(visible(infos[i - 1]), i == s.info) << "info " << i;
    }
}

// The forward handler limits the upper end only: 2 plus -3 gives -1, which is kept. No character
// matches -1, so the display stays on 2, and adding 3 returns the position to 2.
TEST_F(MainMenuTest, CarouselPastTheFarEndLeavesTheDisplay) {
    menu().SelectTeamPan();
    menu().ForwareCharacterCheck(1);  // position 2 shown
    menu().ForwareCharacterCheck(-3);
    EXPECT_EQ(world.numbers1(), -1);
    EXPECT_TRUE(visible(&MainMenuUI::Character2));
    EXPECT_TRUE(visible(&MainMenuUI::InfoPanel2));
    menu().ForwareCharacterCheck(3);
    EXPECT_EQ(world.numbers1(), 2);
    EXPECT_TRUE(visible(&MainMenuUI::Character2));
}

TEST_F(MainMenuTest, CharacterSelectPutsTheFigureOnTheMenu) {
    menu().SelectTeamPan();
    // Three single steps from the starting position 1 lead to character 4.
    for (int i = 0; i < 3; ++i) menu().ForwareCharacterCheck(1);
    menu().CharacterSelect();
    const ObjectField figures[] = {&MainMenuUI::MainMenuCharacter1, &MainMenuUI::MainMenuCharacter2,
                                   &MainMenuUI::MainMenuCharacter3, &MainMenuUI::MainMenuCharacter4,
                                   &MainMenuUI::MainMenuCharacter5};
    // The figures are separate objects from the carousel's characters. The chosen one must be
    // switched on and the other four off.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ((menu().*figures[k - 1])->activeSelf(), k == 4) << k;
    EXPECT_FALSE(visible(&MainMenuUI::SelectTeamPanel));
    EXPECT_TRUE(visible(&MainMenuUI::MainmenuPanel));

    // The position outlives the scene; the display restarts as the scene has it.
    world.reopenMenu();
    // Position and display now disagree: 4 is remembered while character 1 is shown.
    EXPECT_EQ(world.numbers1(), 4);
    EXPECT_TRUE(menu().MainMenuCharacter1->activeSelf());
    EXPECT_TRUE(menu().Character1->activeSelf());
    // The step counts from the remembered 4, not from the character on display. Character 1 must
    // still go off, so hiding just the character at the old position would leave two showing.
    menu().ForwareCharacterCheck(1);
    EXPECT_EQ(world.numbers1(), 5);
    EXPECT_TRUE(menu().Character5->activeSelf());
    EXPECT_FALSE(menu().Character1->activeSelf());
}

// The choice is taken from the character that is visible, not from numbers1. With none visible
// there is no choice to apply, and the figures must stay as they are.
TEST_F(MainMenuTest, CharacterSelectWithNoCharacterShownKeepsTheFigures) {
    // The page is closed, so no character is active in the hierarchy.
    menu().MainMenuCharacter1->setActive(false);
    // Figure 3 differs from the scene's own figure 1 and from position 1, so a reset to either
    // would be noticed.
    menu().MainMenuCharacter3->setActive(true);
    menu().CharacterSelect();
    EXPECT_TRUE(menu().MainMenuCharacter3->activeSelf());
    EXPECT_FALSE(menu().MainMenuCharacter1->activeSelf());
}

// The carousel position is reached through the type's description and the runtime's shared
// storage, without a menu instance. That storage is what lets it outlive a scene.
TEST_F(MainMenuTest, NumbersOneIsAClassField) {
    const sl::ClassField* field = sl::typeOf<MainMenuUI>().findClassField("numbers1");
    ASSERT_NE(field, nullptr);
    // A fresh runtime starts the position at 1, the first character.
    EXPECT_EQ(*field->get(world.runtime->shared()).as<int>(), 1);
    // The value set through the description must be the same one that numbers1() reads, not a
    // separate copy.
    ASSERT_TRUE(field->set(world.runtime->shared(), sl::Value(3)));
    EXPECT_EQ(world.numbers1(), 3);
}

}  // namespace
}  // namespace game::menu_test
