/*
 * Polls the keyboard once a frame, either reloading the running scene by its build index or
 * flipping a flag that is then written to the help text.
 */
#include "game/play/GameManagerDemo.hpp"

#include "runtime/core/Runtime.hpp"
#include "runtime/core/Scene.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/input/KeyCodes.hpp"

namespace game {

void GameManagerDemo::describe(sl::TypeTable<GameManagerDemo>& t) {
    t.field("help", &GameManagerDemo::help);
    t.field("showHelp", &GameManagerDemo::showHelp);
}

void GameManagerDemo::onFrame() {
    const sl::Input& input = runtime().input();
    if (input.keyDown(sl::keycode::letter('t')))
        runtime().loadScene(runtime().activeScene()->buildIndex());
    if (input.keyDown(sl::keycode::kF1)) showHelp = !showHelp;
    // Written every frame, so the initial value takes effect without a key press.
    if (sl::Text* text = help.get()) text->setEnabled(showHelp);
}

}  // namespace game
