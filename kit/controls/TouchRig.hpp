#pragma once

#include <string>

#include "kit/controls/PlayerActions.hpp"
#include "kit/controls/TouchButton.hpp"
#include "kit/controls/TouchJoystick.hpp"
#include "runtime/core/Component.hpp"

namespace kit {

// The on-screen controls of a level: the movement stick and one touch button per player
// action (PlayerActions.hpp), eleven controls in all, each a child of the rig's object named
// after its action ("Movement" for the stick, then the names of PlayerActions.hpp). The rig binds
// each button to its action: when it starts it gives every button its action's key code. It never
// moves a control: where they sit is the scene's and the layout appliers' business.
class TouchRig : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "TouchRig";

    static constexpr std::string_view kJoystickName = kMoveStickName;

    // The stick, or nullptr when the rig has none.
    TouchJoystick* joystick() const;

    static void describe(sl::TypeTable<TouchRig>& t);

protected:
    void onCreate() override;

private:
    // "" when the rig's object holds the eleven controls; else the first one missing.
    std::string problem() const;
};

}  // namespace kit
