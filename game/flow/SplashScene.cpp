/*
 * Shows the launch screen for a fixed time and then requests the main menu, waiting in a routine
 * so that frames keep running.
 */
#include "game/flow/SplashScene.hpp"

#include "game/flow/SceneNames.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"

namespace game {

namespace {
constexpr float kSplashSeconds = 2.0f;
}  // namespace

void SplashScene::describe(sl::TypeTable<SplashScene>& t) {
    t.operation("startDialog", &SplashScene::startDialog);
}

void SplashScene::startDialog() {
    runtime().device().showBusyIndicator();
}

void SplashScene::onFirstFrame() {
    // Set before the routine starts, because its wait counts scaled time: at a scale of 0.5, the 2
    // s would last 4.
    runtime().setTimeScale(1.0f);
    runtime().device().showBusyIndicator();
    startRoutine("lateStart", lateStart());
}

sl::Routine SplashScene::lateStart() {
    co_await sl::seconds(kSplashSeconds);
    runtime().loadScene(scenes::kMainMenu);
}

}  // namespace game
