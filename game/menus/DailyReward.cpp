/*
 * Runs the chest's waiting period on screen: the first frame locks the button if time remains, and
 * later frames refresh the countdown until the button unlocks.
 */
#include "game/menus/DailyReward.hpp"

#include "game/menus/ChestClock.hpp"

namespace game {

void DailyReward::onFirstFrame() {
    lookUpButtonAndLastOpen();
    if (isChestReady()) return;
    if (sl::Button* button = ChestButton.get()) button->interactable = false;
}

void DailyReward::onFrame() {
    sl::Button* button = ChestButton.get();
    // The button's own interactable flag is the state: while it is true, the timer text is left
    // alone.
    if (!button || button->interactable) return;
    const float left = timeLeft();
    if (chest::isReady(left)) {
        if (sl::Text* timer = ChestTimer.get()) timer->text.assign(kReadyText);
        button->interactable = true;
        return;
    }
    chest::formatCountdown(left, countdown_);
    if (sl::Text* timer = ChestTimer.get()) timer->text.assign(countdown_);
}

}  // namespace game
