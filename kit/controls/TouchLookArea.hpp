#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

#include "runtime/core/Component.hpp"
#include "runtime/input/PointerHandlers.hpp"

namespace kit {

// The screen area a finger drags to look around (the touch counterpart of the captured mouse):
// the drag's movement in this frame, in canvas pixels, for the player to read. It sits behind
// the touch rig's controls, which take the presses that land on them.
class TouchLookArea : public sl::Component, public sl::DragHandler {
public:
    static constexpr std::string_view kTypeName = "TouchLookArea";

    // How far drags on it moved in this frame; zero in a frame without drag steps.
    glm::vec2 delta() const;

    void onDrag(const sl::PointerEvent& event) override;

    static void describe(sl::TypeTable<TouchLookArea>&) {}

private:
    glm::vec2 delta_{0.0f};
    std::uint64_t frame_ = 0;  // the frame delta_ belongs to
};

}  // namespace kit
