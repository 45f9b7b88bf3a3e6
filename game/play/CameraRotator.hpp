#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"

namespace game {

// Turns its object every frame by speedRotatorX × frame time degrees about its local up axis
// and speedRotatorZ × frame time about its local Z axis (one rotation, yaw then roll).
class CameraRotator : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "CameraRotator";

    float speedRotatorX = 0.0f;  // degrees per second about Y
    float speedRotatorZ = 0.0f;  // degrees per second about Z

    static void describe(sl::TypeTable<CameraRotator>& t);

protected:
    void onFrame() override;
};

}  // namespace game
