/*
 * Answers requests for a rewarded video according to network state and active scene. One manager
 * is kept across scene loads, so both are looked up afresh at each request. Outside "GamePlay" the
 * outcome is passed to the main menu's live instance, if there is one.
 */
#include "game/host_bridge/AdsManager.hpp"

#include <array>

#include "game/flow/SceneNames.hpp"
#include "game/menus/MainMenuUI.hpp"
#include "game/profile/KeepFirst.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/SingleInstance.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game {

namespace {

// In the order they are cleared.
constexpr std::array<std::string_view, 7> kRewardedVideoFlags = {
    keys::kWatchaddCoin,  keys::kWatchaddHealth, keys::kWatchaddGrenade, keys::kWatchaddbullets,
    keys::kPlayerGiveAdd, keys::kPlayerGiveAmmo, keys::kSkipLevel};

}  // namespace

AdsManagerShared& AdsManager::shared(sl::Runtime& runtime) {
    return runtime.shared<AdsManagerShared>();
}

void AdsManager::onCreate() {
    keepFirst(shared(runtime()).instance, *this, Keep::AcrossSceneLoads);
}

// With a network, the seven reward flags are set to 0 before the scene is considered, so this
// happens in play and in the menu alike. Without one, the flags keep their values and the request
// ends in a log line, plus a menu call outside "GamePlay".
void AdsManager::ShowRewardedVideo() {
    sl::Runtime& rt = runtime();
    const sl::Scene* scene = rt.activeScene();
    // Having no active scene counts as not being in play, so such a request takes the menu branch,
    // where the null check covers a menu that is absent.
    const bool inGamePlay = scene && scene->name() == scenes::kGamePlay;
    if (rt.device().networkReachable()) {
        for (std::string_view flag : kRewardedVideoFlags) store().setInt(flag, 0);
        if (inGamePlay) {
            log().info("");
        } else if (MainMenuUI* menu = liveInstance(MainMenuUI::shared(rt).instance, rt,
                                                   "MainMenuUI.instance", "adnotavailable")) {
            menu->adnotavailable();
        }
        return;
    }
    if (inGamePlay) {
        log().info("InternetNotConnected");
        return;
    }
    log().info("InternetNotConnected1");
    if (MainMenuUI* menu = liveInstance(MainMenuUI::shared(rt).instance, rt, "MainMenuUI.instance",
                                        "InternetnotAVAIL")) {
        menu->InternetnotAVAIL();
    }
}

void AdsManager::describe(sl::TypeTable<AdsManager>& t) {
    t.classField("instance", &AdsManagerShared::instance);
    t.operation("ShowRewardedVideo", &AdsManager::ShowRewardedVideo);
    t.operation("ShowBanner", &AdsManager::ShowBanner);
    t.operation("HideBanner", &AdsManager::HideBanner);
    t.operation("ShowInterstitial", &AdsManager::ShowInterstitial);
}

}  // namespace game
