/*
 * Carries out the steps the daily chests share, all built around one stored opening time. The
 * first-frame step loads it into lastchestopen, the readiness test measures the wait from it, and
 * a press replaces it and so starts the next wait.
 */
#include "game/menus/RewardChest.hpp"

#include <fmt/format.h>

#include <string>

#include "game/menus/ChestClock.hpp"
#include "game/menus/MainMenuUI.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/SingleInstance.hpp"
#include "game/profile/Wallet.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game {

namespace {
constexpr int kCoinGrant = 100;
constexpr int kHealthGrant = 1;
constexpr int kGrenadeGrant = 1;
}  // namespace

// An empty result means the object passes the check that describeChest registers.
std::string RewardChest::chestProblem() const {
    if (!gameObject().getComponent<sl::Button>())
        return fmt::format("{} needs a Button on its own object \"{}\"", type().name,
                           gameObject().path());
    return {};
}

float RewardChest::timeLeft() const {
    return chest::timeLeft(runtime().clock().now(), lastchestopen, MsToWait);
}

void RewardChest::lookUpButtonAndLastOpen() {
    ChestButton = getComponent<sl::Button>();
    // A missing button is only logged: ChestButton stays none and the stored time is still read,
    // so the countdown works without it.
    if (!ChestButton)
        log().write(fmt::format("{}: no Button on \"{}\": the chest cannot be pressed", type().name,
                                gameObject().name()));
    lastchestopen = chest::parseLastOpen(store().getString(keys::kLastChestOpen));
}

bool RewardChest::testReadiness(std::string_view readyText) {
    if (!chest::isReady(timeLeft())) return false;
    // While the chest is still waiting the text is left alone, so the caller has to write the
    // countdown.
    if (sl::Text* timer = ChestTimer.get()) timer->text.assign(readyText);
    return true;
}

void RewardChest::ChestClick() {
    // The field and the store get the same tick value, so the wait measured now and the wait read
    // back in a later run agree.
    lastchestopen = runtime().clock().now();
    store().setString(keys::kLastChestOpen, std::to_string(lastchestopen));
    if (sl::Button* button = ChestButton.get()) button->interactable = false;
    sl::SettingsStore& settings = store();
    wallet::GiveCoin(settings, kCoinGrant);
    wallet::TransferHealth(settings, kHealthGrant);
    wallet::GiveGrenade(settings, kGrenadeGrant);
    // Comes last because the grants do not depend on it: without a live menu the goods are still
    // given and only the page stays open.
    if (MainMenuUI* menu = liveInstance(MainMenuUI::shared(runtime()).instance, runtime(),
                                        "MainMenuUI.instance", "BacktoMainMenuPan"))
        menu->BacktoMainMenuPan();
}

}  // namespace game
