/*
 * Runs a level from its first frame to its result: every frame it brings guns and grenades in line
 * with the store and offers ammunition when the reserve is empty, and its handlers switch the
 * panels and send commands to the host bridge. The time scale is shared by all of this: what
 * interrupts play sets it to 0 and the way back sets it to 1. isCompleted and isOver settle the
 * ending: whichever is set first starts its routine, and the later one is recorded without effect.
 */
#include "game/play/GameManager.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "game/flow/SceneNames.hpp"
#include "game/host_bridge/AdMander.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/PlayHooks.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/LevelModes.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/SingleInstance.hpp"
#include "kit/player/Player.hpp"
#include "kit/weapons/Weapon.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Readout.hpp"

namespace game {

namespace {

constexpr int kAmmoGrant = 250;
constexpr float kCompletionDelay = 1.0f;
constexpr float kAudioPauseDelay = 2.0f;

// Returns none both for an empty reference and for an object without a Weapon, so callers need
// just one test.
kit::Weapon* weaponOf(const sl::Ref<sl::GameObject>& object) {
    sl::GameObject* o = object.get();
    return o ? o->getComponent<kit::Weapon>() : nullptr;
}

}  // namespace

GameManagerShared& GameManager::shared(sl::Runtime& runtime) {
    return runtime.shared<GameManagerShared>();
}

GameManager* GameManager::instance(sl::Runtime& runtime, std::string_view action) {
    return liveInstance(shared(runtime).instance, runtime, "The level controller", action);
}

void GameManager::describe(sl::TypeTable<GameManager>& t) {
    t.field("pnLevelComplete", &GameManager::pnLevelComplete, sl::kRequired);
    t.field("pnGamePlay", &GameManager::pnGamePlay, sl::kRequired);
    t.field("pnGameOver", &GameManager::pnGameOver, sl::kRequired);
    t.field("pnPause", &GameManager::pnPause, sl::kRequired);
    t.field("nextButton", &GameManager::nextButton, sl::kRequired);
    t.field("levelManager", &GameManager::levelManager);
    t.field("isCompleted", &GameManager::isCompleted);
    t.field("isOver", &GameManager::isOver);
    t.field("levelcom", &GameManager::levelcom, sl::kRequired);
    t.field("gamecom", &GameManager::gamecom, sl::kRequired);
    t.field("PistolGun", &GameManager::PistolGun, sl::kRequired);
    t.field("M416Gun", &GameManager::M416Gun, sl::kRequired);
    t.field("Mp5Gun", &GameManager::Mp5Gun, sl::kRequired);
    t.field("ShotGun", &GameManager::ShotGun, sl::kRequired);
    t.field("SniperGun", &GameManager::SniperGun, sl::kRequired);
    t.field("Grenade", &GameManager::Grenade, sl::kRequired);
    t.field("TotalGrenadeLeft", &GameManager::TotalGrenadeLeft, sl::kRequired);
    t.field("Music", &GameManager::Music);
    t.field("settingPanel", &GameManager::settingPanel);
    t.field("customizationPanel", &GameManager::customizationPanel);
    t.field("AdsNotAvailable", &GameManager::AdsNotAvailable);
    t.field("BulletsZeroPanel", &GameManager::BulletsZeroPanel, sl::kRequired);
    t.field("bulletspanel", &GameManager::bulletspanel);
    t.classField("instance", &GameManagerShared::instance);
    t.operation("LevelComplete", &GameManager::LevelComplete);
    t.operation("GameOver", &GameManager::GameOver);
    t.operation("IncreaseAmmo", &GameManager::IncreaseAmmo);
    t.operation("btn_pause", &GameManager::btn_pause);
    t.operation("btn_resume", &GameManager::btn_resume);
    t.operation("SettingOn", &GameManager::SettingOn);
    t.operation("SetingBack", &GameManager::SetingBack);
    t.operation("CustomizationOn", &GameManager::CustomizationOn);
    t.operation("CustomizationSave", &GameManager::CustomizationSave);
    t.operation("SoundOn", &GameManager::SoundOn);
    t.operation("SoundOff", &GameManager::SoundOff);
    t.operation("btn_MainMenu", &GameManager::btn_MainMenu);
    t.operation("btn_Replay", &GameManager::btn_Replay);
    t.operation("btn_Next", &GameManager::btn_Next);
    t.operation("LevelSkip", &GameManager::LevelSkip);
    t.operation("GiveAmmoAfterAdd", &GameManager::GiveAmmoAfterAdd);
    t.operation("ResumeToPlay", &GameManager::ResumeToPlay);
    t.operation("AdsNotAvai", &GameManager::AdsNotAvai);
    t.validate([](const GameManager& g) { return g.validate(); });
}

std::string GameManager::validate() const {
    const std::array<std::pair<std::string_view, const sl::Ref<sl::GameObject>*>, 6> weapons = {{
        {"PistolGun", &PistolGun},
        {"M416Gun", &M416Gun},
        {"Mp5Gun", &Mp5Gun},
        {"ShotGun", &ShotGun},
        {"SniperGun", &SniperGun},
        {"Grenade", &Grenade},
    }};
    // Only the first faulty weapon is reported. An empty reference is passed over, since these
    // fields are already registered as required.
    for (const auto& [name, ref] : weapons)
        if (ref->get() && !weaponOf(*ref))
            return fmt::format("{} (\"{}\") needs a Weapon", name, ref->get()->path());
    return {};
}

// ---------------------------------------------------------------------------------------------
// [Lifecycle]

void GameManager::onCreate() {
    // A controller created later takes over this slot, so callers should fetch it through
    // instance() each time and not keep the pointer.
    shared(runtime()).instance = this;
    registerPlayHooks(runtime());
}

void GameManager::onFirstFrame() {
    sl::Runtime& rt = runtime();
    // Both endings set the time scale to 0 and btn_Replay leaves it there, so each level sets time
    // running for itself.
    rt.setTimeScale(1.0f);
    rt.setAudioPaused(false);
    // A LevelManager set in the scene takes precedence; the search only fills an empty field.
    if (!levelManager) levelManager = rt.findComponent<LevelManager>();
}

void GameManager::onFrame() {
    ammunitionOffer();
    carriedWeapons();
    grenades();
}

void GameManager::ammunitionOffer() {
    const kit::Weapon* current = kit::Weapon::instance(runtime());
    // This runs every frame, so the offer comes back at once unless something changes the
    // condition: IncreaseAmmo raises the reserve and ResumeToPlay sets bulletspanel. For the same
    // reason, a handler that sets the time scale to 1 while the reserve is still empty is
    // overruled on the next frame.
    if (!current || current->reserveAmmo > 0 || bulletspanel || lost_) return;
    runtime().setTimeScale(0.0f);
    sl::setActive(BulletsZeroPanel, true);
}

void GameManager::carriedWeapons() {
    const std::array<std::pair<std::string_view, const sl::Ref<sl::GameObject>*>, 5> guns = {{
        {keys::kPistol, &PistolGun},
        {keys::kM416, &M416Gun},
        {keys::kMp5, &Mp5Gun},
        {keys::kSniper, &SniperGun},
        {keys::kShotGun, &ShotGun},
    }};
    const sl::SettingsStore& settings = store();
    for (const auto& [key, gun] : guns)
        if (settings.getInt(key) == 1)
            if (kit::Weapon* weapon = weaponOf(*gun)) weapon->owned = true;
}

void GameManager::grenades() {
    sl::SettingsStore& settings = store();
    // The stored count is the source and the weapon's reserve a copy, overwritten every frame, so
    // a lasting change has to go into the key. A negative count is put back to 0 in the store
    // first, so neither the weapon nor the text receives one.
    if (settings.getInt(keys::kGrenade) <= 0) settings.setInt(keys::kGrenade, 0);
    const int owned = settings.getInt(keys::kGrenade);
    if (kit::Weapon* grenade = weaponOf(Grenade)) grenade->reserveAmmo = owned;
    if (sl::Text* text = TotalGrenadeLeft.get()) sl::showReadout(*text, "{}", owned);
}

int GameManager::levelCount() const {
    const LevelManager* setup = levelManager.get();
    // Falls back to the class-wide instance when the field is empty. With neither the count is 0,
    // and waitlevelComplete then treats level 1 as the last one.
    if (!setup) setup = LevelManager::instance(runtime());
    return setup ? setup->levelCount() : 0;
}

void GameManager::hostCommand(std::string_view command) {
    // Without a bridge the command is dropped and the caller carries on, so no handler may depend
    // on the host having received it.
    if (AdMander* bridge = AdMander::Instance(runtime(), command))
        bridge->BtnClick(std::string(command));
}

// ---------------------------------------------------------------------------------------------
// [End of the level]

void GameManager::LevelComplete() {
    if (isCompleted) return;
    // Set before the delay starts, so a death during that second finds the level already won:
    // GameOver then records isOver but shows no loss.
    isCompleted = true;
    if (isOver) return;
    startRoutine("waitlevelComplete", waitlevelComplete());
}

sl::Routine GameManager::waitlevelComplete() {
    co_await sl::seconds(kCompletionDelay);
    sl::Runtime& rt = runtime();
    log().info("Level Complete");
    const int levels = levelCount();
    {
        Preferences& record = Preferences::Instance(rt);
        // Only winning the newest unlocked level opens another. With 10 levels and 4 unlocked,
        // winning level 4 unlocks 5, winning level 3 again changes nothing, and with all 10
        // unlocked the record stays at 10.
        if (record.Level() == record.LevelUnlock() && record.LevelUnlock() < levels)
            record.setLevelUnlock(record.LevelUnlock() + 1);
    }
    sl::setActive(pnGamePlay, false);
    sl::setActive(pnLevelComplete, true);
    // On the last level gamecom replaces levelcom and the next button goes, as there is no further
    // level to move to.
    if (Preferences::Instance(rt).Level() >= levels) {
        sl::setActive(levelcom, false);
        sl::setActive(gamecom, true);
        sl::setActive(nextButton, false);
    }
    rt.setTimeScale(0.0f);
    hostCommand("GameCompleted");
    co_await sl::seconds(kAudioPauseDelay);
    runtime().setAudioPaused(true);
}

void GameManager::GameOver() {
    if (isOver) return;
    isOver = true;
    log().info("Game Over Fun");
    if (isCompleted) return;
    // Set only for a real loss, while isOver is also set by a death after the win. The offers and
    // grants therefore test lost_ and not isOver.
    lost_ = true;
    startRoutine("waitGameOver", waitGameOver());
}

sl::Routine GameManager::waitGameOver() {
    sl::setActive(pnGameOver, true);
    sl::setActive(pnGamePlay, false);
    // The offers close with the level: nothing they could grant is granted now.
    sl::setActive(BulletsZeroPanel, false);
    if (kit::Player* player = kit::Player::instance(runtime()))
        sl::setActive(player->HealthRewardPanel, false);
    runtime().setTimeScale(0.0f);
    hostCommand("GameEnd");
    // The body waits for nothing, so this statement is what makes the function a coroutine that
    // can return a Routine.
    co_return;
}

void GameManager::IncreaseAmmo() {
    // A video paid after the game over grants nothing and sets no time running.
    if (lost_) return;
    runtime().setTimeScale(1.0f);
    // Sets the reserve and does not add to it: 30 rounds would become 250, not 280. It has to be
    // above 0 by the next frame, or ammunitionOffer stops time and shows the panel again.
    if (kit::Weapon* current = kit::Weapon::instance(runtime())) current->reserveAmmo = kAmmoGrant;
    store().setInt(keys::kGiveBullets, kAmmoGrant);
    sl::setActive(BulletsZeroPanel, false);
}

// ---------------------------------------------------------------------------------------------
// [Controls]

void GameManager::btn_pause() {
    runtime().setTimeScale(0.0f);
    sl::setActive(pnGamePlay, false);
    sl::setActive(pnPause, true);
    hostCommand("GamePause");
}

void GameManager::btn_resume() {
    runtime().setTimeScale(1.0f);
    sl::setActive(pnGamePlay, true);
    sl::setActive(pnPause, false);
}

void GameManager::SettingOn() {
    sl::setActive(settingPanel, true);
    // Unlike btn_pause, this leaves the gameplay panel as it is, so SetingBack has no need to show
    // it again.
    runtime().setTimeScale(0.0f);
    hostCommand("GameSetting");
}

void GameManager::SetingBack() {
    // Closes both pages, so it works from the settings as well as from the customisation page.
    sl::setActive(settingPanel, false);
    sl::setActive(customizationPanel, false);
    runtime().setTimeScale(1.0f);
}

void GameManager::CustomizationOn() {
    // Swaps the two pages without touching time: SettingOn has already stopped it, and
    // CustomizationSave leads back to the settings, where SetingBack starts it again.
    sl::setActive(settingPanel, false);
    sl::setActive(customizationPanel, true);
}

void GameManager::CustomizationSave() {
    sl::setActive(settingPanel, true);
    sl::setActive(customizationPanel, false);
}

void GameManager::SoundOn() {
    sl::setActive(Music, true);
}

void GameManager::SoundOff() {
    sl::setActive(Music, false);
}

void GameManager::btn_MainMenu() {
    // Lifts the stop left by btn_pause or an ending before the menu is loaded.
    runtime().setTimeScale(1.0f);
    hostCommand("GameHome");
    runtime().loadScene(scenes::kMainMenu);
}

void GameManager::btn_Replay() {
    log().info("Re-Playing");
    // The stored level is not changed here, so the loading scene starts the same one again.
    runtime().loadScene(scenes::kLoadingScene);
    hostCommand("GameRestart");
}

void GameManager::btn_Next() {
    sl::Runtime& rt = runtime();
    const int levels = levelCount();
    int level = Preferences::Instance(rt).Level();
    // With 10 levels, level 4 stores 5, while level 10 stays 10 and the flags below are then set
    // for level 10 itself.
    if (level < levels) {
        ++level;
        Preferences::Instance(rt).setLevel(level);
    }
    // Looked up after the step forward, so the flag belongs to the mode of the level to be played
    // next, which can differ from the mode just finished. A level without a mode, or a mode with
    // an empty returnFlag, sets none.
    if (const LevelMode* mode = levelModeOf(level); mode && !mode->returnFlag.empty())
        store().setInt(mode->returnFlag, 1);
    // Both ends of the range are included; levelFlag is not asked for a key outside it.
    if (level >= keys::kFirstFlaggedLevel && level <= keys::kLastFlaggedLevel)
        store().setInt(keys::levelFlag(level), 1);
    rt.loadScene(scenes::kMainMenu);
}

void GameManager::LevelSkip() {
    if (AdMander* bridge = AdMander::Instance(runtime(), "LevelSkip"))
        bridge->ShowReward("LevelComplete", std::string(kTypeName), gameObject());
}

void GameManager::GiveAmmoAfterAdd() {
    // Names IncreaseAmmo as the operation, so the ammunition is not granted here and the offer
    // panel stays open until that operation runs.
    if (AdMander* bridge = AdMander::Instance(runtime(), "GiveAmmoAfterAdd"))
        bridge->ShowReward("IncreaseAmmo", std::string(kTypeName), gameObject());
}

void GameManager::ResumeToPlay() {
    if (lost_) return;
    runtime().setTimeScale(1.0f);
    // Marks the offer as declined. Without it ammunitionOffer would reopen the panel on the next
    // frame, since the reserve is still empty. Nothing in this class clears it, so the offer stays
    // away for the rest of the level.
    bulletspanel = true;
    sl::setActive(BulletsZeroPanel, false);
}

void GameManager::AdsNotAvai() {
    sl::setActive(AdsNotAvailable, false);
}

}  // namespace game
