/*
 * Records each newly created component as the shared instance, replacing any earlier one.
 */
#include "game/play/changecamerafar.hpp"

#include "runtime/core/Runtime.hpp"

namespace game {

void changecamerafar::onCreate() {
    runtime().shared<ChangeCameraFarShared>().instance = this;
}

}  // namespace game
