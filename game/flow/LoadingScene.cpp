/*
 * Hands over to the gameplay scene within its first frame; startDialog(), exposed as an operation,
 * shows the busy indicator without requesting a scene.
 */
#include "game/flow/LoadingScene.hpp"

#include "game/flow/SceneNames.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"

namespace game {

void LoadingScene::describe(sl::TypeTable<LoadingScene>& t) {
    t.operation("startDialog", &LoadingScene::startDialog);
}

void LoadingScene::startDialog() {
    runtime().device().showBusyIndicator();
}

void LoadingScene::onFirstFrame() {
    runtime().device().showBusyIndicator();
    runtime().setTimeScale(1.0f);
    runtime().loadScene(scenes::kGamePlay);
}

}  // namespace game
