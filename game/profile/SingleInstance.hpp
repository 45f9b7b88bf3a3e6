#pragma once

#include <fmt/format.h>

#include <string_view>

#include "runtime/core/Object.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"

namespace game {

// The live component a single-instance static refers to, or nullptr after writing
// "<what> is not available: <action> skipped" to the log. A static left over from an unloaded
// scene reads as none, so a call through it is skipped rather than crashing the game.
template <class T>
T* liveInstance(const sl::Ref<T>& instance, sl::Runtime& runtime, std::string_view what,
                std::string_view action) {
    if (T* live = instance.get()) return live;
    runtime.log().write(fmt::format("{} is not available: {} skipped", what, action));
    return nullptr;
}

}  // namespace game
