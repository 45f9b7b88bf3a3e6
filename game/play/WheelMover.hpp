#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"

namespace game {

// A spinning prop: every frame, for each flagged axis in the order X, Y, Z, turns the object
// by direction × turnSpeed degrees about that local axis. The step is per frame, not per second.
class WheelMover : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "WheelMover";

    float turnSpeed = 10.0f;
    bool X = false;
    bool Y = false;
    bool Z = false;
    float direction = 1.0f;

    static void describe(sl::TypeTable<WheelMover>& t);

protected:
    void onFrame() override;
};

}  // namespace game
