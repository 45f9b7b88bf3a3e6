#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/input/KeyCodes.hpp"

namespace game {

// Play-speed keys: the first of motionSlow0, motionSlow1, motionMedium, motionFast that went
// down this frame sets the time scale to 0, 0.05, 0.3 or 1.
class KeyPressPaused : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "KeyPressPaused";

    int motionSlow0 = sl::keycode::letter('7');
    int motionSlow1 = sl::keycode::letter('8');
    int motionMedium = sl::keycode::letter('9');
    int motionFast = sl::keycode::letter('0');

    static void describe(sl::TypeTable<KeyPressPaused>& t);

protected:
    void onFrame() override;
};

}  // namespace game
