#include "game/GameTypes.hpp"

#include "runtime/RuntimeTypes.hpp"

namespace game {

void registerGameTypes() {
    sl::registerRuntimeTypes();
}

}  // namespace game
