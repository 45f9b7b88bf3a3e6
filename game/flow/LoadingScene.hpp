#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"

namespace game {

// The screen between level selection and "GamePlay". On its first frame it shows the busy
// indicator, sets the time scale to 1 (a replay from a paused level starts unpaused) and
// requests "GamePlay" at once.
class LoadingScene : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "LoadingScene";

    // Shows the busy indicator; a handler for a control of the scene.
    void startDialog();

    static void describe(sl::TypeTable<LoadingScene>& t);

protected:
    void onFirstFrame() override;
};

}  // namespace game
