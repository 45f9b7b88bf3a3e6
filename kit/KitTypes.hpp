#pragma once

namespace kit {

// Registers every component type of the kit (the runtime's included) so that scene files,
// templates and tools can name them. Idempotent.
void registerKitTypes();

}  // namespace kit
