/*
 * Answers the three key queries by a linear search of the latched lists, so a code in none of them
 * gives false.
 */
#include "runtime/input/Input.hpp"

#include <algorithm>

namespace sl {

namespace {
bool holds(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
}  // namespace

bool Input::keyDown(int code) const {
    return holds(keysDown_, code);
}

bool Input::keyUp(int code) const {
    return holds(keysUp_, code);
}

bool Input::keyHeld(int code) const {
    return holds(keysHeld_, code);
}

}  // namespace sl
