#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"

namespace game {

// A text image that hides itself: once timew8 seconds of scaled time have passed since the
// component last became active, it hides txtimage, then parent, and again every frame while it
// stays active. Under parent, it starts counting afresh each time parent is shown again.
class textscript : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "textscript";

    sl::Ref<sl::GameObject> txtimage;
    sl::Ref<sl::GameObject> parent;
    float timew8 = 0.0f;

    static void describe(sl::TypeTable<textscript>& t);

protected:
    void onEnable() override;
    void onFrame() override;

private:
    double since_ = 0.0;  // scaled time at the last activation
};

}  // namespace game
