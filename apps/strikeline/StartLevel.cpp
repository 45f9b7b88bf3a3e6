/*
 * With no level, hands over to the runtime's own launch; with one, checks it against the profile
 * in the store, writes it under the level key and only then loads the gameplay scene. A refused
 * level returns its error before the level is stored or a scene loaded.
 */
#include "apps/strikeline/StartLevel.hpp"

#include <string>

#include "game/flow/SceneNames.hpp"
#include "game/menus/LevelSelection.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace sl::client {

Status startGame(Runtime& runtime, std::optional<int> level) {
    if (!level) {
        runtime.launch();
        return Status::success();
    }
    SettingsStore& store = runtime.store();
    if (!game::LevelSelection::openInProfile(store, *level))
        return Error{"--level " + std::to_string(*level) +
                     ": that level is not open yet (this store opens levels 1 to " +
                     std::to_string(store.getInt(game::keys::kLevelUnlock, 1)) + ")"};
    store.setInt(game::keys::kLevel, *level);
    runtime.loadScene(game::scenes::kGamePlay);
    return Status::success();
}

}  // namespace sl::client
