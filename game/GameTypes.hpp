#pragma once

namespace game {

// Registers every component type the game's scenes may name (the kit's and the runtime's
// included). Idempotent; call once before loading scene files.
void registerGameTypes();

}  // namespace game
