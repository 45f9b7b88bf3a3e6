/*
 * Runs the main menu by switching scene objects on and off, with the player's profile as the
 * source of what is shown. Most button handlers only pass a constant row to switchPanels, which
 * applies the row's shows, camera rule, hides and host report in that order; weapon pages,
 * messages and the character carousel instead pick one object out of a fixed list. The first frame
 * prepares the click sound and the runtime-wide state, and each later frame copies weapon flags,
 * mode return flags and counters from the settings store to the screen. The carousel position
 * lives in an object shared through the runtime, not in the component.
 */
#include "game/menus/MainMenuUI.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>

#include "game/flow/SceneNames.hpp"
#include "game/host_bridge/AdMander.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/LevelModes.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/Wallet.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/SaturatingAdd.hpp"
#include "runtime/models/AudioSource.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Readout.hpp"

namespace game {

namespace {

using ObjectField = sl::Ref<sl::GameObject> MainMenuUI::*;

// Scenes are required to assign every field; a field left empty (a test scene, a broken
// file) is skipped rather than crashing the menu.
void show(const sl::Ref<sl::GameObject>& object) {
    sl::setActive(object, true);
}
void hide(const sl::Ref<sl::GameObject>& object) {
    sl::setActive(object, false);
}

// The counters are refreshed every frame; a readout writes only a changed text.
void showNumber(const sl::Ref<sl::Text>& target, int value) {
    // A target without a Text yields null and its counter is skipped, in line with how empty
    // object fields are treated.
    if (sl::Text* text = target.get()) sl::showReadout(*text, "{}", value);
}

// Ties a weapon's settings key to the two objects that onFrame swaps once that key reads 1. The
// fields are member pointers, so the table can be constexpr and is applied to an instance with
// this->*.
struct WeaponMarker {
    std::string_view key;
    ObjectField buy;
    ObjectField equipped;
};
// The names in a row need not match: kMp5 drives the Machine objects. The AK47 has an information
// page further down but no row here, so onFrame touches no marker for it.
constexpr std::array<WeaponMarker, 5> kWeaponMarkers = {{
    {keys::kPistol, &MainMenuUI::PistolBuy, &MainMenuUI::PistolEquiped},
    {keys::kM416, &MainMenuUI::M416Buy, &MainMenuUI::M416Equiped},
    {keys::kMp5, &MainMenuUI::MachineBuy, &MainMenuUI::MachineEquiped},
    {keys::kShotGun, &MainMenuUI::ShotgunBuy, &MainMenuUI::ShotgunEquiped},
    {keys::kSniper, &MainMenuUI::SniperBuy, &MainMenuUI::SniperEquiped},
}};

// Pairs a settings flag with a handler so that onFrame can reopen the panel of the mode the player
// comes back from. The handler must take no arguments, as it is called straight through the member
// pointer.
struct ModeReturn {
    std::string_view flag;
    void (MainMenuUI::*open)();
};
// The modes' return flags (kLevelModes), each with the handler that opens its panel.
constexpr std::array<ModeReturn, 3> kModeReturns = {{
    {kLevelModes[0].returnFlag, &MainMenuUI::EliteMissionPan},
    {kLevelModes[1].returnFlag, &MainMenuUI::RoyaleBattlePan},
    {kLevelModes[2].returnFlag, &MainMenuUI::CombatFieldPan},
}};
// Allows exactly one mode without a panel, and it must be the last one, with an empty flag. Adding
// a mode to kLevelModes without extending kModeReturns stops the build here instead of leaving its
// flag unread.
static_assert(kLevelModes.size() == kModeReturns.size() + 1 &&
                  kLevelModes.back().returnFlag.empty(),
              "every mode with a return flag has its panel here");

}  // namespace

// A panel handler's row: it plays the click sound first when `click`, shows `shows`, then shows
// the camera when `cameraUnlessShopOpen` and the shop is not open, hides `hides` and finally
// reports `report` to the host. The lists run in order; their unused slots are null.
struct MenuPanelSwitch {
    // A row without this plays no sound, which is why onFrame can call the mode handlers without
    // an audible click.
    bool click = false;
    // Holds at most three fields, and a longer list does not compile. Slots left out are
    // value-initialised to null member pointers, which switchPanels tests for before using them.
    std::array<ObjectField, 3> shows{};
    bool cameraUnlessShopOpen = false;
    // Applied after the shows, so a field named in both lists would end up hidden.
    std::array<ObjectField, 5> hides{};
    std::string_view report{};  // the panel name; empty reports nothing
};

namespace {

using UI = MainMenuUI;
// Short name for the camera field, which many rows switch together with smoke.
constexpr ObjectField kCamera = &UI::Watch3DoBjectsCamera;

// The panel table, one row per handler.
constexpr MenuPanelSwitch kEliteMissionPan{
    .shows = {&UI::MissionsPanel, &UI::EliteMissionPanel},
    .hides = {&UI::smoke, &UI::MainmenuPanel, &UI::Play, &UI::RoyaleBattlePanel,
              &UI::CombatFieldPanel},
    .report = "EliteMissionPanel",
};
// Each of the three mode rows shows the common MissionsPanel plus its own panel and hides the
// other two. Both hides are needed because going back to the main menu hides only MissionsPanel
// and leaves the mode panels' own state as it was.
constexpr MenuPanelSwitch kRoyaleBattlePan{
    .shows = {&UI::MissionsPanel, &UI::RoyaleBattlePanel},
    .hides = {&UI::smoke, &UI::MainmenuPanel, &UI::Play, &UI::EliteMissionPanel,
              &UI::CombatFieldPanel},
    .report = "RoyaleBattlePanel",
};
constexpr MenuPanelSwitch kCombatFieldPan{
    .shows = {&UI::MissionsPanel, &UI::CombatFieldPanel},
    .hides = {&UI::smoke, &UI::MainmenuPanel, &UI::Play, &UI::EliteMissionPanel,
              &UI::RoyaleBattlePanel},
    .report = "CombatFieldPanel",
};
// Hides the main menu page but does not name the camera, so the camera keeps whatever state it
// had. The team and daily bonus rows do the same.
constexpr MenuPanelSwitch kInventoryPan{
    .shows = {&UI::InventoryPanel},
    .hides = {&UI::smoke, &UI::MainmenuPanel, &UI::ShopPanel, &UI::SelectTeamPanel},
    .report = "InventoryPanel",
};
constexpr MenuPanelSwitch kSelectTeamPan{
    .shows = {&UI::SelectTeamPanel},
    .hides = {&UI::smoke, &UI::MainmenuPanel, &UI::ShopPanel, &UI::InventoryPanel},
    .report = "SelectTeamPanel",
};
constexpr MenuPanelSwitch kDailyBonusPan{
    .shows = {&UI::DaiyBonusPanel},
    .hides = {&UI::smoke, &UI::MainmenuPanel, &UI::ShopPanel, &UI::InventoryPanel,
              &UI::SelectTeamPanel},
    .report = "DailyBonusPanel",
};
// Shows the camera without asking about the shop, since this row closes the shop itself. It could
// not use cameraUnlessShopOpen: that test runs before the hides, when ShopPanel may still be
// active.
constexpr MenuPanelSwitch kBacktoMainMenuPan{
    .shows = {&UI::smoke, &UI::MainmenuPanel, kCamera},
    .hides = {&UI::MissionsPanel, &UI::ShopPanel, &UI::InventoryPanel, &UI::SelectTeamPanel,
              &UI::DaiyBonusPanel},
};
// The main menu page is not hidden here, only smoke and the camera, so the way back has just those
// two to restore.
constexpr MenuPanelSwitch kSettingOn{
    .click = true,
    .shows = {&UI::settingPanel},
    .hides = {kCamera, &UI::smoke},
};
// Hides the customisation page as well as the settings, so it closes the pair whichever of them is
// showing.
constexpr MenuPanelSwitch kSetingBack{
    .click = true,
    .shows = {&UI::smoke},
    .cameraUnlessShopOpen = true,
    .hides = {&UI::settingPanel, &UI::customizationPanel},
};
constexpr MenuPanelSwitch kSoundOn{.shows = {&UI::Music}};
constexpr MenuPanelSwitch kSoundOff{.hides = {&UI::Music}};
constexpr MenuPanelSwitch kiInfoPanOn{.shows = {&UI::iInfoPanel}, .hides = {kCamera, &UI::smoke}};
constexpr MenuPanelSwitch kiInfoPanOff{.shows = {kCamera, &UI::smoke}, .hides = {&UI::iInfoPanel}};
// Only the camera is switched off behind the exit question; smoke is untouched, so kExitNo has
// only the camera to bring back.
constexpr MenuPanelSwitch kExitPan{.shows = {&UI::ExitPanel}, .hides = {kCamera}};
constexpr MenuPanelSwitch kExitNo{.shows = {kCamera}, .hides = {&UI::ExitPanel}};

// Does not choose a page inside the shop: the coin, health, grenade and bullet panels stay as they
// were last left. MainmenuPanel is not hidden either, which is why kShopBacktoMainMenuPan need not
// show it.
constexpr MenuPanelSwitch kShopPan{
    .shows = {&UI::ShopPanel},
    .hides = {&UI::smoke, kCamera, &UI::InventoryPanel, &UI::SelectTeamPanel},
};
constexpr MenuPanelSwitch kShopBacktoMainMenuPan{
    .shows = {&UI::smoke, kCamera},
    .hides = {&UI::ShopPanel},
};
// The four page rows also show ShopPanel, so they work both as tabs inside the shop and as
// shortcuts from the main menu. Each hides the other three pages, so a new page has to be added to
// the hides of every one of them.
constexpr MenuPanelSwitch kCoinPan{
    .shows = {&UI::ShopPanel, &UI::CoinPanel},
    .hides = {&UI::smoke, kCamera, &UI::HealthPanel, &UI::GrenadePanel, &UI::BulletsPanel},
};
constexpr MenuPanelSwitch kHealthPan{
    .shows = {&UI::ShopPanel, &UI::HealthPanel},
    .hides = {&UI::smoke, kCamera, &UI::CoinPanel, &UI::GrenadePanel, &UI::BulletsPanel},
};
constexpr MenuPanelSwitch kGrenadePan{
    .shows = {&UI::ShopPanel, &UI::GrenadePanel},
    .hides = {&UI::smoke, kCamera, &UI::CoinPanel, &UI::HealthPanel, &UI::BulletsPanel},
};
constexpr MenuPanelSwitch kBulletsPan{
    .shows = {&UI::ShopPanel, &UI::BulletsPanel},
    .hides = {&UI::smoke, kCamera, &UI::CoinPanel, &UI::HealthPanel, &UI::GrenadePanel},
};

// What opening and closing a message does besides the message panels and Backbt.
constexpr MenuPanelSwitch kMessageShown{.hides = {&UI::smoke, kCamera}};
// Tests the shop because a message hides the camera wherever it was opened: closed over the menu
// the camera returns, closed over the shop it stays off.
constexpr MenuPanelSwitch kMessageClosed{.shows = {&UI::smoke}, .cameraUnlessShopOpen = true};

// A new message panel must be listed here. showMessage switches only listed panels, so one left
// out would never appear, and backOffromPanel would not hide it.
constexpr std::array<ObjectField, 5> kMessagePanels = {
    &MainMenuUI::ADSNotAvailable, &MainMenuUI::InternetNotConnected, &MainMenuUI::ThousandCoinsGets,
    &MainMenuUI::OneHealthGets, &MainMenuUI::OneGrenadeGets};

// The pages that exclude one another in showWeaponPage; a page left out would be neither shown nor
// hidden by it.
constexpr std::array<ObjectField, 6> kWeaponPages = {
    &MainMenuUI::Ak47InfoPanel, &MainMenuUI::MachineGunInfoPanel, &MainMenuUI::PistolInfoPanel,
    &MainMenuUI::M416InfoPanel, &MainMenuUI::ShotgunInfoPanel,    &MainMenuUI::SniperInfoPanel};

// Carousel positions count from 1 while the tables count from 0, so position 4 uses entry 3. The
// last position must equal the length of the character tables, because the range check against it
// is what keeps the index inside them.
constexpr int kCarouselFirst = 1;
constexpr int kCarouselLast = 5;
// Entry i here, in kGreenHoles, kCharacterInfo and kMenuFigures belongs to the same character, so
// the tables must be reordered or extended together.
constexpr std::array<ObjectField, 5> kCharacters = {
    &MainMenuUI::Character1, &MainMenuUI::Character2, &MainMenuUI::Character3,
    &MainMenuUI::Character4, &MainMenuUI::Character5};
constexpr std::array<ObjectField, 5> kGreenHoles = {
    &MainMenuUI::GreenHole1, &MainMenuUI::GreenHole2, &MainMenuUI::GreenHole3,
    &MainMenuUI::GreenHole4, &MainMenuUI::GreenHole5};
// The information panel of each carousel position; the third serves positions 3 to 5.
constexpr std::array<ObjectField, 5> kCharacterInfo = {
    &MainMenuUI::InfoPanel1, &MainMenuUI::InfoPanel2, &MainMenuUI::InfoPanel3,
    &MainMenuUI::InfoPanel3, &MainMenuUI::InfoPanel3};
// Lists each information panel once. Looping over kCharacterInfo by index instead would go wrong
// at position 3: InfoPanel3 would be shown for entry 2, then hidden again for entries 3 and 4.
constexpr std::array<ObjectField, 3> kInfoPanels = {
    &MainMenuUI::InfoPanel1, &MainMenuUI::InfoPanel2, &MainMenuUI::InfoPanel3};
constexpr std::array<ObjectField, 5> kMenuFigures = {
    &MainMenuUI::MainMenuCharacter1, &MainMenuUI::MainMenuCharacter2,
    &MainMenuUI::MainMenuCharacter3, &MainMenuUI::MainMenuCharacter4,
    &MainMenuUI::MainMenuCharacter5};

}  // namespace

// Returns a reference to the state held by the runtime, so a change made through it, such as a
// carousel step, is seen by the next caller.
MainMenuUIShared& MainMenuUI::shared(sl::Runtime& runtime) {
    return runtime.shared<MainMenuUIShared>();
}

// ---------------------------------------------------------------------------------------------
// [Lifecycle]

void MainMenuUI::onFirstFrame() {
    sl::Runtime& rt = runtime();
    show(smoke);
    shared(rt).instance = this;
    // The source is created here, so a PlaySound call made earlier does nothing.
    srcBtnClick = gameObject().addComponent<sl::AudioSource>();
    show(Watch3DoBjectsCamera);
    // Pointer lock, audio pause and time scale belong to the runtime, not to this scene, so the
    // menu sets all three itself and does not depend on what the previous scene left.
    rt.input().setPointerLocked(false);
    rt.setAudioPaused(false);
    rt.setTimeScale(1.0f);

    Preferences& profile = Preferences::Instance(rt);
    // Counts menu openings. The sum saturates, so a counter at the largest int stays there and
    // does not wrap to a negative number.
    profile.setRateUs(sl::saturatingAdd(profile.RateUs(), 1));
    const int rateUs = profile.RateUs();
    log().info(fmt::format("{}", rateUs));
    // True when the low three bits are zero, that is at openings 8, 16, 24 and so on. At the
    // saturated maximum those bits are all set, so the condition no longer holds. It only writes a
    // log line.
    if ((rateUs & 7) == 0) log().info("in rateus");
}

// Polls the store, so a purchase or a changed counter appears on the next frame without the code
// that wrote it having to notify the menu.
void MainMenuUI::onFrame() {
    const sl::SettingsStore& settings = store();
    for (const WeaponMarker& row : kWeaponMarkers) {
        // Only the exact value 1 counts as owned; a missing key reads 0. The swap goes one way: a
        // key that drops back to 0 does not bring the buy object back while this scene lives.
        if (settings.getInt(row.key, 0) != 1) continue;
        hide(this->*row.buy);
        show(this->*row.equipped);
    }
    // With several flags set, the handlers run in table order and each reports to the host, but
    // the last one's panel remains, since its row hides the others.
    for (const ModeReturn& row : kModeReturns) {
        if (settings.getInt(row.flag, 0) != 1) continue;
        (this->*row.open)();
        // Clearing the flag makes the return a one-time event. Left at 1, it would reopen the
        // panel on every frame and the player could not leave it.
        store().setInt(row.flag, 0);
    }
    // The store's names differ from the fields': coins are read from kScore and health from
    // kGiveHealth. A key that was never written shows 0.
    showNumber(TotalCoins, settings.getInt(keys::kScore, 0));
    showNumber(TotalGrenades, settings.getInt(keys::kGrenade, 0));
    showNumber(TotalHealth, settings.getInt(keys::kGiveHealth, 0));
}

// ---------------------------------------------------------------------------------------------
// [Sound, host, links]

void MainMenuUI::PlaySound() {
    // The source is fetched on each call, so the handlers may be called at any time.
    sl::AudioSource* source = srcBtnClick.get();
    if (!source) return;  // before the first frame there is no source yet
    // The clip is assigned on every press, so a BtnClickClip changed later is used at the next
    // click.
    source->clip = BtnClickClip;
    source->Play();
}

// Applies one row to this menu. The order matters: the shop test sees ShopPanel after the row's
// shows and before its hides, and the host is told only once the panels have changed. Objects the
// row does not name keep their state, so each row must list everything that could be in the way.
void MainMenuUI::switchPanels(const MenuPanelSwitch& row) {
    if (row.click) PlaySound();
    for (ObjectField field : row.shows)
        if (field) show(this->*field);
    // Over the open shop the camera stays off: the shop covers the menu's figures.
    if (row.cameraUnlessShopOpen && !activeInHierarchy(ShopPanel)) show(Watch3DoBjectsCamera);
    for (ObjectField field : row.hides)
        if (field) hide(this->*field);
    if (row.report.empty()) return;
    // The host bridge may be absent, in which case the report is dropped and the panel switch
    // still stands.
    if (AdMander* bridge = AdMander::Instance(runtime(), "the panel report")) {
        bridge->BtnClick(std::string(row.report));
    }
}

// Goes directly to the loading scene and stores nothing, so what is played depends on what the
// profile already holds.
void MainMenuUI::btn_Play() {
    PlaySound();
    runtime().loadScene(scenes::kLoadingScene);
}

// The address comes from the content settings, so it can change without touching the code. The
// result of openUrl is deliberately discarded: a failed opening has no effect on the menu.
void MainMenuUI::btn_More_Fun() {
    PlaySound();
    (void)runtime().device().openUrl(runtime().contentSetting("moreGamesUrl"));
}

void MainMenuUI::btn_rate_Now() {
    PlaySound();
    (void)runtime().device().openUrl(runtime().contentSetting("rateUrl"));
}

// ---------------------------------------------------------------------------------------------
// [Main menu pages]

void MainMenuUI::EliteMissionPan() {
    // Reached both from a button and from onFrame through kModeReturns, as are the next two
    // handlers.
    switchPanels(kEliteMissionPan);
}

void MainMenuUI::RoyaleBattlePan() {
    switchPanels(kRoyaleBattlePan);
}

void MainMenuUI::CombatFieldPan() {
    switchPanels(kCombatFieldPan);
}

void MainMenuUI::InventoryPan() {
    switchPanels(kInventoryPan);
}

void MainMenuUI::SelectTeamPan() {
    switchPanels(kSelectTeamPan);
}

void MainMenuUI::DailyBonusPan() {
    switchPanels(kDailyBonusPan);
}

// Also the last step of CharacterSelect, so a change to its row affects confirming a character
// too.
void MainMenuUI::BacktoMainMenuPan() {
    switchPanels(kBacktoMainMenuPan);
}

void MainMenuUI::SettingOn() {
    switchPanels(kSettingOn);
}

void MainMenuUI::SetingBack() {
    switchPanels(kSetingBack);
}

void MainMenuUI::SoundOn() {
    switchPanels(kSoundOn);
}

void MainMenuUI::SoundOff() {
    switchPanels(kSoundOff);
}

void MainMenuUI::iInfoPanOn() {
    switchPanels(kiInfoPanOn);
}

void MainMenuUI::iInfoPanOff() {
    switchPanels(kiInfoPanOff);
}

void MainMenuUI::ExitPan() {
    switchPanels(kExitPan);
}

void MainMenuUI::ExitNo() {
    switchPanels(kExitNo);
}

void MainMenuUI::ExitYes() {
    log().info("Exit");
    runtime().device().quit();
}

// ---------------------------------------------------------------------------------------------
// [Shop]

void MainMenuUI::ShopPan() {
    switchPanels(kShopPan);
}

void MainMenuUI::ShopBacktoMainMenuPan() {
    switchPanels(kShopBacktoMainMenuPan);
}

void MainMenuUI::CoinPan() {
    switchPanels(kCoinPan);
}

void MainMenuUI::HealthPan() {
    switchPanels(kHealthPan);
}

void MainMenuUI::GrenadePan() {
    switchPanels(kGrenadePan);
}

void MainMenuUI::BulletsPan() {
    switchPanels(kBulletsPan);
}

// Shows the given page and hides the other listed ones in a single pass. The page is recognised by
// comparing references, so callers pass one of this menu's own page fields.
void MainMenuUI::showWeaponPage(const sl::Ref<sl::GameObject>& page) {
    for (ObjectField field : kWeaponPages) setActive(this->*field, this->*field == page);
}

void MainMenuUI::Ak47Pan() {
    showWeaponPage(Ak47InfoPanel);
}
void MainMenuUI::MachineGunPan() {
    showWeaponPage(MachineGunInfoPanel);
}
void MainMenuUI::PistolPan() {
    showWeaponPage(PistolInfoPanel);
}
void MainMenuUI::M416Pan() {
    showWeaponPage(M416InfoPanel);
}
void MainMenuUI::ShotgunPan() {
    showWeaponPage(ShotgunInfoPanel);
}
void MainMenuUI::Sniper() {
    showWeaponPage(SniperInfoPanel);
}

// ---------------------------------------------------------------------------------------------
// [Character choice and customisation]

void MainMenuUI::showCarouselPosition() {
    const int position = shared(runtime()).numbers1;
    // A step bound with the wrong sign can carry the position past the far end; the display then
    // stays as it was.
    if (position < kCarouselFirst || position > kCarouselLast) return;
    const std::size_t index = static_cast<std::size_t>(position - kCarouselFirst);
    for (std::size_t i = 0; i < kCharacters.size(); ++i) {
        setActive(this->*kCharacters[i], i == index);
        setActive(this->*kGreenHoles[i], i == index);
    }
    for (ObjectField panel : kInfoPanels) setActive(this->*panel, panel == kCharacterInfo[index]);
}

// Moves the carousel by the step bound on the button and stops at the last position: from 4, a
// step of 3 gives 7, which becomes 5. There is no wrap to the first character.
void MainMenuUI::ForwareCharacterCheck(int value) {
    int& position = shared(runtime()).numbers1;
    // A step bound on a button may be any int: the sum saturates, so a wild binding moves the
    // carousel to an end instead of overflowing.
    position = sl::saturatingAdd(position, value);
    // Only the upper end is limited here. From 2, a step of -5 stores -3, the display does not
    // change, and the next step counts from -3.
    if (position >= kCarouselLast) position = kCarouselLast;
    showCarouselPosition();
}

// The mirror of the forward step, limited only at the lower end: from 1, a step of 1 gives 0,
// which becomes 1.
void MainMenuUI::BackwardCharacterCheck(int value) {
    int& position = shared(runtime()).numbers1;
    // The step is widened to 64 bits before the minus sign, because negating the smallest int
    // would overflow in int.
    position = sl::saturatingAdd(position, -static_cast<std::int64_t>(value));
    if (position <= kCarouselFirst) position = kCarouselFirst;
    showCarouselPosition();
}

// Carries the carousel's choice to the main menu by showing the figure with the same index, so
// Character2 gives MainMenuCharacter2. It goes by what is visible, not by the stored position, and
// writes nothing to the store. With no character showing, the figures stay as they were.
void MainMenuUI::CharacterSelect() {
    // Each character is tested on its own, so when several are shown the last one wins.
    for (std::size_t k = 0; k < kCharacters.size(); ++k) {
        // Requires the character's parents to be active too. For that reason the choice is read
        // before BacktoMainMenuPan hides SelectTeamPanel: a character placed under that panel
        // would no longer count.
        if (!activeInHierarchy(this->*kCharacters[k])) continue;
        for (std::size_t m = 0; m < kMenuFigures.size(); ++m)
            setActive(this->*kMenuFigures[m], m == k);
    }
    // Runs even when no character was found, so the button leaves the page in either case.
    BacktoMainMenuPan();
}

// Swaps the settings for the customisation page. Smoke and the camera are not touched, so they
// stay hidden from SettingOn until SetingBack.
void MainMenuUI::CustomizationOn() {
    hide(settingPanel);
    show(customizationPanel);
}

// Returns to the settings page, one step back and not to the menu. It stores nothing itself.
void MainMenuUI::CustomizationSave() {
    PlaySound();
    show(settingPanel);
    hide(customizationPanel);
}

// ---------------------------------------------------------------------------------------------
// [Messages]

void MainMenuUI::showMessage(const sl::Ref<sl::GameObject>& panel) {
    for (ObjectField field : kMessagePanels) setActive(this->*field, this->*field == panel);
    show(Backbt);
    switchPanels(kMessageShown);
}

void MainMenuUI::adnotavailable() {
    showMessage(ADSNotAvailable);
}
void MainMenuUI::InternetnotAVAIL() {
    showMessage(InternetNotConnected);
}
void MainMenuUI::Thousndcoin() {
    showMessage(ThousandCoinsGets);
}
void MainMenuUI::OneHEALTH() {
    showMessage(OneHealthGets);
}
void MainMenuUI::OneGrenade() {
    showMessage(OneGrenadeGets);
}

// Hides all message panels without asking which one is open, so a single button serves them all.
void MainMenuUI::backOffromPanel() {
    for (ObjectField field : kMessagePanels) hide(this->*field);
    hide(Backbt);
    switchPanels(kMessageClosed);  // a message closed over the open shop leaves the camera off
}

// ---------------------------------------------------------------------------------------------
// [Operation table]

void MainMenuUI::describe(sl::TypeTable<MainMenuUI>& t) {
    using sl::kRequired;
    // These two are not marked required: BtnClickClip is only a sound, and srcBtnClick is filled
    // in on the first frame by the menu itself.
    t.field("BtnClickClip", &MainMenuUI::BtnClickClip);
    t.field("srcBtnClick", &MainMenuUI::srcBtnClick);

    // The strings are separate from the C++ names, so renaming a member leaves its entry's name
    // unchanged. Odd spellings such as DaiyBonusPanel must therefore be kept wherever the name is
    // used.
    t.field("MainmenuPanel", &MainMenuUI::MainmenuPanel, kRequired);
    t.field("ShopPanel", &MainMenuUI::ShopPanel, kRequired);
    t.field("InventoryPanel", &MainMenuUI::InventoryPanel, kRequired);
    t.field("SelectTeamPanel", &MainMenuUI::SelectTeamPanel, kRequired);
    t.field("DaiyBonusPanel", &MainMenuUI::DaiyBonusPanel, kRequired);
    t.field("MissionsPanel", &MainMenuUI::MissionsPanel, kRequired);
    t.field("EliteMissionPanel", &MainMenuUI::EliteMissionPanel, kRequired);
    t.field("RoyaleBattlePanel", &MainMenuUI::RoyaleBattlePanel, kRequired);
    t.field("CombatFieldPanel", &MainMenuUI::CombatFieldPanel, kRequired);

    t.field("CoinPanel", &MainMenuUI::CoinPanel, kRequired);
    t.field("HealthPanel", &MainMenuUI::HealthPanel, kRequired);
    t.field("GrenadePanel", &MainMenuUI::GrenadePanel, kRequired);
    t.field("BulletsPanel", &MainMenuUI::BulletsPanel, kRequired);

    t.field("Ak47InfoPanel", &MainMenuUI::Ak47InfoPanel, kRequired);
    t.field("MachineGunInfoPanel", &MainMenuUI::MachineGunInfoPanel, kRequired);
    t.field("PistolInfoPanel", &MainMenuUI::PistolInfoPanel, kRequired);
    t.field("M416InfoPanel", &MainMenuUI::M416InfoPanel, kRequired);
    t.field("ShotgunInfoPanel", &MainMenuUI::ShotgunInfoPanel, kRequired);
    t.field("SniperInfoPanel", &MainMenuUI::SniperInfoPanel, kRequired);

    t.field("PistolBuy", &MainMenuUI::PistolBuy, kRequired);
    t.field("MachineBuy", &MainMenuUI::MachineBuy, kRequired);
    t.field("M416Buy", &MainMenuUI::M416Buy, kRequired);
    t.field("ShotgunBuy", &MainMenuUI::ShotgunBuy, kRequired);
    t.field("SniperBuy", &MainMenuUI::SniperBuy, kRequired);
    t.field("PistolEquiped", &MainMenuUI::PistolEquiped, kRequired);
    t.field("MachineEquiped", &MainMenuUI::MachineEquiped, kRequired);
    t.field("M416Equiped", &MainMenuUI::M416Equiped, kRequired);
    t.field("ShotgunEquiped", &MainMenuUI::ShotgunEquiped, kRequired);
    t.field("SniperEquiped", &MainMenuUI::SniperEquiped, kRequired);

    t.field("TotalCoins", &MainMenuUI::TotalCoins, kRequired);
    t.field("TotalHealth", &MainMenuUI::TotalHealth, kRequired);
    t.field("TotalGrenades", &MainMenuUI::TotalGrenades, kRequired);

    t.field("iInfoPanel", &MainMenuUI::iInfoPanel, kRequired);
    t.field("Play", &MainMenuUI::Play, kRequired);
    t.field("settingPanel", &MainMenuUI::settingPanel, kRequired);
    t.field("customizationPanel", &MainMenuUI::customizationPanel, kRequired);
    t.field("Music", &MainMenuUI::Music, kRequired);

    t.field("InfoPanel1", &MainMenuUI::InfoPanel1, kRequired);
    t.field("InfoPanel2", &MainMenuUI::InfoPanel2, kRequired);
    t.field("InfoPanel3", &MainMenuUI::InfoPanel3, kRequired);
    t.field("GreenHole1", &MainMenuUI::GreenHole1, kRequired);
    t.field("GreenHole2", &MainMenuUI::GreenHole2, kRequired);
    t.field("GreenHole3", &MainMenuUI::GreenHole3, kRequired);
    t.field("GreenHole4", &MainMenuUI::GreenHole4, kRequired);
    t.field("GreenHole5", &MainMenuUI::GreenHole5, kRequired);
    t.field("Character1", &MainMenuUI::Character1, kRequired);
    t.field("Character2", &MainMenuUI::Character2, kRequired);
    t.field("Character3", &MainMenuUI::Character3, kRequired);
    t.field("Character4", &MainMenuUI::Character4, kRequired);
    t.field("Character5", &MainMenuUI::Character5, kRequired);
    t.field("MainMenuCharacter1", &MainMenuUI::MainMenuCharacter1, kRequired);
    t.field("MainMenuCharacter2", &MainMenuUI::MainMenuCharacter2, kRequired);
    t.field("MainMenuCharacter3", &MainMenuUI::MainMenuCharacter3, kRequired);
    t.field("MainMenuCharacter4", &MainMenuUI::MainMenuCharacter4, kRequired);
    t.field("MainMenuCharacter5", &MainMenuUI::MainMenuCharacter5, kRequired);

    t.field("Watch3DoBjectsCamera", &MainMenuUI::Watch3DoBjectsCamera, kRequired);

    t.field("ADSNotAvailable", &MainMenuUI::ADSNotAvailable, kRequired);
    t.field("InternetNotConnected", &MainMenuUI::InternetNotConnected, kRequired);
    t.field("ThousandCoinsGets", &MainMenuUI::ThousandCoinsGets, kRequired);
    t.field("OneHealthGets", &MainMenuUI::OneHealthGets, kRequired);
    t.field("OneGrenadeGets", &MainMenuUI::OneGrenadeGets, kRequired);
    t.field("Backbt", &MainMenuUI::Backbt, kRequired);
    t.field("smoke", &MainMenuUI::smoke, kRequired);
    t.field("ExitPanel", &MainMenuUI::ExitPanel, kRequired);

    // Registered as class fields because they live in the shared object, not in each menu
    // component.
    t.classField("instance", &MainMenuUIShared::instance);
    t.classField("numbers1", &MainMenuUIShared::numbers1);

    // Makes the handlers available by name. A new handler needs an entry here as well as its
    // method, otherwise it cannot be found through this table.
    t.operation("PlaySound", &MainMenuUI::PlaySound);
    t.operation("EliteMissionPan", &MainMenuUI::EliteMissionPan);
    t.operation("RoyaleBattlePan", &MainMenuUI::RoyaleBattlePan);
    t.operation("CombatFieldPan", &MainMenuUI::CombatFieldPan);
    t.operation("InventoryPan", &MainMenuUI::InventoryPan);
    t.operation("SelectTeamPan", &MainMenuUI::SelectTeamPan);
    t.operation("DailyBonusPan", &MainMenuUI::DailyBonusPan);
    t.operation("BacktoMainMenuPan", &MainMenuUI::BacktoMainMenuPan);
    t.operation("SettingOn", &MainMenuUI::SettingOn);
    t.operation("SetingBack", &MainMenuUI::SetingBack);
    t.operation("SoundOn", &MainMenuUI::SoundOn);
    t.operation("SoundOff", &MainMenuUI::SoundOff);
    t.operation("iInfoPanOn", &MainMenuUI::iInfoPanOn);
    t.operation("iInfoPanOff", &MainMenuUI::iInfoPanOff);
    t.operation("ExitPan", &MainMenuUI::ExitPan);
    t.operation("ExitNo", &MainMenuUI::ExitNo);
    t.operation("ExitYes", &MainMenuUI::ExitYes);
    t.operation("btn_Play", &MainMenuUI::btn_Play);
    t.operation("btn_More_Fun", &MainMenuUI::btn_More_Fun);
    t.operation("btn_rate_Now", &MainMenuUI::btn_rate_Now);

    t.operation("ShopPan", &MainMenuUI::ShopPan);
    t.operation("ShopBacktoMainMenuPan", &MainMenuUI::ShopBacktoMainMenuPan);
    t.operation("CoinPan", &MainMenuUI::CoinPan);
    t.operation("HealthPan", &MainMenuUI::HealthPan);
    t.operation("GrenadePan", &MainMenuUI::GrenadePan);
    t.operation("BulletsPan", &MainMenuUI::BulletsPan);
    t.operation("Ak47Pan", &MainMenuUI::Ak47Pan);
    t.operation("MachineGunPan", &MainMenuUI::MachineGunPan);
    t.operation("PistolPan", &MainMenuUI::PistolPan);
    t.operation("M416Pan", &MainMenuUI::M416Pan);
    t.operation("ShotgunPan", &MainMenuUI::ShotgunPan);
    t.operation("Sniper", &MainMenuUI::Sniper);

    // The two carousel steps are the only operations here that take an argument, the int step; the
    // others take none.
    t.operation("ForwareCharacterCheck", &MainMenuUI::ForwareCharacterCheck);
    t.operation("BackwardCharacterCheck", &MainMenuUI::BackwardCharacterCheck);
    t.operation("CharacterSelect", &MainMenuUI::CharacterSelect);
    t.operation("CustomizationOn", &MainMenuUI::CustomizationOn);
    t.operation("CustomizationSave", &MainMenuUI::CustomizationSave);

    t.operation("adnotavailable", &MainMenuUI::adnotavailable);
    t.operation("InternetnotAVAIL", &MainMenuUI::InternetnotAVAIL);
    t.operation("Thousndcoin", &MainMenuUI::Thousndcoin);
    t.operation("OneHEALTH", &MainMenuUI::OneHEALTH);
    t.operation("OneGrenade", &MainMenuUI::OneGrenade);
    t.operation("backOffromPanel", &MainMenuUI::backOffromPanel);
}

}  // namespace game
