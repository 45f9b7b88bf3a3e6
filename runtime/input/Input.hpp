#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <vector>

#include "runtime/core/Object.hpp"

namespace sl {

class GameObject;
class KeyNames;

// One pointer as latched for this frame: the mouse (pointer 0) or a touch (0 is also the first
// finger, 1.. the others). Positions are canvas pixels, origin bottom left.
struct PointerState {
    bool down = false;               // held down now
    bool pressedThisFrame = false;   // went down in this frame's events
    bool releasedThisFrame = false;  // went up in this frame's events
    bool dragging = false;           // a drag of this press has begun
    glm::vec2 position{0.0f};        // where it is now
    glm::vec2 delta{0.0f};           // moved in this frame's events
    glm::vec2 pressPosition{0.0f};   // where it last went down
    Ref<GameObject> pressed;         // while down: the press target (drawn pressed), if any
    Ref<GameObject> lastPressed;     // the latest press's target, kept after it went up (so a
                                     // tap within one frame shows what it pressed)
};

// The input latched for the current frame (step 3), read by components and the client: the
// same for a person, a bot and a script, since all of them go through the InputQueue.
class Input {
public:
    static constexpr int kMaxPointers = 10;

    // The key with that code (KeyCodes.hpp) went down / went up in this frame's events; is held
    // now. A key pressed and released within one frame went down and up, and is not held.
    bool keyDown(int code) const;
    bool keyUp(int code) const;
    bool keyHeld(int code) const;

    // The pointer position in canvas pixels (origin bottom left): where the latest pointer
    // event of any pointer, or the latest drag step, put it.
    glm::vec2 pointer() const { return pointer_; }
    // REQUIRES: 0 <= id < kMaxPointers.
    const PointerState& pointerState(int id) const { return pointers_[id]; }
    // The mouse-look movement of this frame, summed: relative motion of a captured pointer.
    glm::vec2 lookDelta() const { return lookDelta_; }

    // The pointer is captured (hidden, reporting only relative motion): set by the game, obeyed
    // by the client.
    bool pointerLocked() const { return pointerLocked_; }
    void setPointerLocked(bool locked) { pointerLocked_ = locked; }

    // The screen the canvases are shown on, in screen pixels; (0, 0) when unknown (headless),
    // and then every canvas is laid out at its reference size. Set by the client.
    glm::vec2 screenSize() const { return screenSize_; }
    void setScreenSize(glm::vec2 size) { screenSize_ = size; }

    // How the player plays, as the client sees the device: by touch (false: the default, the
    // headless tools' too) or with mouse and keyboard (true). Set by the client. Only what shows
    // the player how to do something reads it (hints, marks); the rules never do, so a game
    // plays the same in both modes.
    bool mouseAndKeyboard() const { return mouseAndKeyboard_; }
    void setMouseAndKeyboard(bool on) { mouseAndKeyboard_ = on; }

    // The names of the keys the player has bound (KeyNames.hpp), read by hints that name a key;
    // none (the default, the headless tools' too) names the default keys. Set by the client.
    // REQUIRES: `names` outlives its installation (set none before it goes).
    const KeyNames* keyNames() const { return keyNames_; }
    void setKeyNames(const KeyNames* names) { keyNames_ = names; }

private:
    friend class InputQueue;
    std::vector<int> keysDown_;  // this frame's, in the order they went down
    std::vector<int> keysUp_;    // this frame's, in the order they went up
    std::vector<int> keysHeld_;  // held now
    std::array<PointerState, kMaxPointers> pointers_{};
    glm::vec2 pointer_{0.0f};
    glm::vec2 lookDelta_{0.0f};
    bool pointerLocked_ = false;
    glm::vec2 screenSize_{0.0f};
    bool mouseAndKeyboard_ = false;
    const KeyNames* keyNames_ = nullptr;
};

}  // namespace sl
