#pragma once

#include <glm/vec2.hpp>
#include <vector>

namespace sl {

// Key codes as the game's rules number them: lower-case letters and digits by their ASCII
// codes, F1 = 282 and the other function keys after it.
namespace keys {
inline constexpr int kT = 't';
inline constexpr int kF1 = 282;
constexpr int letter(char c) {
    return c;
}
constexpr int digit(int d) {
    return '0' + d;
}
constexpr int function(int n) {
    return kF1 + n - 1;
}
}  // namespace keys

// The input latched for the current frame (step 3).
class Input {
public:
    // The key with that code went down this frame (a physical key or a touch button).
    bool keyDown(int code) const;
    // The pointer position in canvas pixels (origin bottom left).
    glm::vec2 pointer() const { return pointer_; }
    bool pointerLocked() const { return pointerLocked_; }
    void setPointerLocked(bool locked) { pointerLocked_ = locked; }
    // The screen the canvases are shown on, in screen pixels; (0, 0) when unknown (headless),
    // and then every canvas is laid out at its reference size. Set by the client.
    glm::vec2 screenSize() const { return screenSize_; }
    void setScreenSize(glm::vec2 size) { screenSize_ = size; }

private:
    friend class Runtime;
    std::vector<int> keysDown_;  // this frame's keys, in the order they went down
    glm::vec2 pointer_{0.0f};
    bool pointerLocked_ = false;
    glm::vec2 screenSize_{0.0f};
};

}  // namespace sl
