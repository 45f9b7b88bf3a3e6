#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"

namespace game {

// The launch screen. On its first frame it sets the time scale to 1 (so a scale of 0 left
// from before cannot stall it), shows the busy indicator and starts `lateStart`, which
// requests "MainMenu" after 2 s of scaled time.
class SplashScene : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "SplashScene";

    // Shows the busy indicator; a handler for a control of the scene.
    void startDialog();

    static void describe(sl::TypeTable<SplashScene>& t);

protected:
    void onFirstFrame() override;

private:
    sl::Routine lateStart();
};

}  // namespace game
