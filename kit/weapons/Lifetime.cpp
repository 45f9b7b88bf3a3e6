/*
 * Waits out `seconds` in a routine, then destroys its own object.
 */
#include "kit/weapons/Lifetime.hpp"

#include "runtime/core/Runtime.hpp"

namespace kit {

sl::Routine Lifetime::expire() {
    co_await sl::seconds(seconds);
    runtime().destroy(gameObject());
}

}  // namespace kit
