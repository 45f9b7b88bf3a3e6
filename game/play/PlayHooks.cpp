#include "game/play/PlayHooks.hpp"

#include "game/play/GameManager.hpp"
#include "kit/KitHooks.hpp"
#include "runtime/core/Runtime.hpp"

namespace game {

void registerPlayHooks(sl::Runtime& runtime) {
    kit::KitHooks& hooks = kit::kitHooks(runtime);
    hooks.gameOver = [&runtime] {
        if (GameManager* controller = GameManager::instance(runtime, "GameOver"))
            controller->GameOver();
    };
}

}  // namespace game
