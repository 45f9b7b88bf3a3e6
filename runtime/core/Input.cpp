/*
 * Searches this frame's short key list for a code.
 */
#include "runtime/core/Input.hpp"

#include <algorithm>

namespace sl {

bool Input::keyDown(int code) const {
    return std::find(keysDown_.begin(), keysDown_.end(), code) != keysDown_.end();
}

}  // namespace sl
