#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/CanvasLayout.hpp"

namespace sl {
class Runtime;
}

namespace sl::sim {

// A player's finger on the screen's buttons: a tap goes down at the centre of a shown object's
// rectangle in one frame and comes up in the next, so whatever the player sees there gets it
// (a click, one frame after the release). It uses the last pointer, which no touch control of a
// level holds.
class Finger {
public:
    explicit Finger(Runtime& runtime) : runtime_(runtime) {}

    // The object at `path` when it is active in the hierarchy; else null.
    [[nodiscard]] GameObject* shown(std::string_view path) const;
    // Puts the finger down on `path` before the next frame, on a part of it that nothing
    // covers; false when it is not shown, has no rectangle on a canvas or is covered whole
    // (nothing is queued then).
    [[nodiscard]] bool press(std::string_view path);
    // Lifts a finger that is down; call between frames, after the frame of the press.
    void lift();
    bool down() const { return down_; }
    // What covered the object of the last press that found no spot to tap (may be empty).
    const std::string& cover() const { return cover_; }

private:
    Runtime& runtime_;
    std::vector<CanvasRect> layout_;  // reused from tap to tap
    bool down_ = false;
    std::string cover_;
};

}  // namespace sl::sim
