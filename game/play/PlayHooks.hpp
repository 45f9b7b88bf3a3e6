#pragma once

namespace sl {
class Runtime;
}

namespace game {

// Registers the game's answers to the kit's reports on `runtime`: the player's death report
// asks the level controller for GameOver. Each answer goes through the single instance of the
// loaded level, so a report with no level loaded is logged and skipped.
void registerPlayHooks(sl::Runtime& runtime);

}  // namespace game
