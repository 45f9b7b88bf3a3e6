#pragma once

#include <glm/vec2.hpp>

#include "runtime/core/Component.hpp"
#include "runtime/input/PointerHandlers.hpp"

namespace kit {

// An on-screen stick: a drag that starts on it gives axes from where the pointer is relative
// to where it went down, each in -1..1 (full at `radius` canvas pixels, held there beyond it).
// The axes go back to zero when the pointer goes up or the stick is switched off. x is right,
// y is forward (up on the screen). Placed by the scene and the layout appliers only.
class TouchJoystick : public sl::Component, public sl::DragHandler, public sl::PointerUpHandler {
public:
    static constexpr std::string_view kTypeName = "TouchJoystick";

    float radius = 80.0f;  // canvas pixels of drag for a full axis

    glm::vec2 axes() const { return axes_; }

    void onBeginDrag(const sl::PointerEvent& event) override;
    void onDrag(const sl::PointerEvent& event) override;
    void onEndDrag(const sl::PointerEvent& event) override;
    void onPointerUp(const sl::PointerEvent& event) override;

    static void describe(sl::TypeTable<TouchJoystick>& t);

protected:
    void onDisable() override { axes_ = glm::vec2(0.0f); }

private:
    glm::vec2 axes_{0.0f};
};

}  // namespace kit
