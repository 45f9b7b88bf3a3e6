#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"

namespace game {

// Moves its object to the pointer (canvas pixels, z 0) every frame.
class FollowMousePosition : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "FollowMousePosition";

    static void describe(sl::TypeTable<FollowMousePosition>&) {}

protected:
    void onFrame() override;
};

}  // namespace game
