#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Text.hpp"

namespace game {

// What the two daily chest components share: their fields, the stored time of the last
// opening ("LastChestOpen", one key for both) and the press. A press stores the time, makes
// the button not interactable, grants 100 coins, one health pack and one grenade, and closes
// the daily bonus page through the main menu. The press does not test readiness: the button's
// interactable state is the only gate.
class RewardChest : public sl::Component {
public:
    float MsToWait = 5000.0f;         // editor-set: milliseconds between two openings
    sl::Ref<sl::Text> ChestTimer;     // editor-set: the countdown or the ready text
    sl::Ref<sl::Button> ChestButton;  // the Button on this object, looked up on the first frame
    std::uint64_t lastchestopen = 0;  // ticks of the last opening; 0 = never opened

    // The handler of the chest button.
    void ChestClick();

    // Seconds left until the chest is ready, from the wall clock now; negative once ready.
    float timeLeft() const;

protected:
    // The first-frame steps both chests take: look up ChestButton on this object and read
    // "LastChestOpen" (a value that is not an unsigned decimal counts as never opened).
    void lookUpButtonAndLastOpen();
    // Whether the waiting period has passed; if so, ChestTimer shows `readyText`.
    bool testReadiness(std::string_view readyText);

    // Registers the shared fields and ChestClick for a chest type T.
    template <class T>
    static void describeChest(sl::TypeTable<T>& t) {
        t.field("MsToWait", &RewardChest::MsToWait);
        t.field("ChestTimer", &RewardChest::ChestTimer, sl::kRequired);
        t.field("ChestButton", &RewardChest::ChestButton);
        t.operation("ChestClick", &RewardChest::ChestClick);
        t.validate([](const T& chest) { return chest.chestProblem(); });
    }

private:
    std::string chestProblem() const;
};

}  // namespace game
