#pragma once

#include "runtime/core/Component.hpp"
#include "runtime/input/PointerHandlers.hpp"

namespace kit {

// An on-screen button that stands for a key: while a pointer holds it down, the key with
// `keyCode` is held, exactly as a physical key (it went down in the frame the press came,
// and up in the frame the release came). Its object needs a rectangle with an Image or Text
// that pointers hit. Where it sits on the canvas is the scene's and the layout appliers'
// business; the button never moves itself.
class TouchButton : public sl::Component,
                    public sl::PointerDownHandler,
                    public sl::PointerUpHandler {
public:
    static constexpr std::string_view kTypeName = "TouchButton";

    int keyCode = 0;  // the key it reports (runtime/input/KeyCodes.hpp)

    // A pointer holds it down now.
    bool pressed() const { return pointer_ >= 0; }

    void onPointerDown(const sl::PointerEvent& event) override;
    void onPointerUp(const sl::PointerEvent& event) override;

    static void describe(sl::TypeTable<TouchButton>& t);

protected:
    void onDisable() override;

private:
    void release();

    int pointer_ = -1;  // the pointer holding it, -1 when none
    int heldKey_ = 0;   // the code pressed, released with it even if keyCode changed since
};

}  // namespace kit
