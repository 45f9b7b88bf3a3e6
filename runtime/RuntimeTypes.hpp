#pragma once

namespace sl {

// Registers the runtime's own component types (canvas, texts, buttons, audio, animation, ...)
// so that scene files can name them. Idempotent.
void registerRuntimeTypes();

}  // namespace sl
