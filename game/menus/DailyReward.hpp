#pragma once

#include <string>
#include <string_view>

#include "game/menus/RewardChest.hpp"

namespace game {

// The daily chest of the daily bonus page. While the waiting period since the last opening
// (MsToWait, shared stored time) runs, its button is not interactable and ChestTimer counts
// down "H时 MM分 SS秒"; once it has passed, ChestTimer shows "准备就绪!" and the button is
// interactable again in the same frame. Its steps run only while its page is shown.
class DailyReward : public RewardChest {
public:
    static constexpr std::string_view kTypeName = "DailyReward";
    static constexpr std::string_view kReadyText = "准备就绪!";

    // Whether the waiting period has passed; if so, ChestTimer shows the ready text.
    bool isChestReady() { return testReadiness(kReadyText); }

    static void describe(sl::TypeTable<DailyReward>& t) { describeChest(t); }

protected:
    // Looks up the button and the last opening; when not ready, the button stops being
    // interactable (when ready it keeps the state the scene gave it).
    void onFirstFrame() override;
    // Nothing while the button is interactable; otherwise the ready text and an interactable
    // button once ready, else the countdown.
    void onFrame() override;

private:
    std::string countdown_;  // the countdown's storage, reused every frame
};

}  // namespace game
