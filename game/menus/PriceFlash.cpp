/*
 * A click sets an end time and the frame handler works out the colour from the time left, so
 * flashEnd_ alone says whether a flash runs. Timeout, a lost text and disabling all end in stop(),
 * which puts back the colour saved when the flash began.
 */
#include "game/menus/PriceFlash.hpp"

#include <cmath>

#include "game/profile/Keys.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/AudioSource.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Text.hpp"

namespace game {

void PriceFlash::describe(sl::TypeTable<PriceFlash>& t) {
    t.field("price", &PriceFlash::price, sl::kRequired);
    t.field("flashColor", &PriceFlash::flashColor);
    t.field("seconds", &PriceFlash::seconds);
    t.field("blinks", &PriceFlash::blinks);
    t.field("soundTarget", &PriceFlash::soundTarget);
    t.field("clip", &PriceFlash::clip);
}

void PriceFlash::onPointerClick(const sl::PointerEvent& /*event*/) {
    const sl::Button* button = getComponent<sl::Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return;
    const auto bound = button->boundArgument();
    const int* cost = bound ? bound->as<int>() : nullptr;
    // A missing price or one that is not an int ends here, and coins equal to the price are
    // enough, so no flash starts.
    if (!cost || store().getInt(keys::kScore, 0) >= *cost) return;
    sl::Text* text = price.get();
    if (!text) return;
    // A click during a flash may find the text in flashColor; saving that would make it the
    // resting colour for good. The end time still moves, so the blinking starts over.
    if (!flashing()) restColor_ = text->color;
    flashEnd_ = runtime().time().unscaledTime + seconds;
    sl::GameObject* target = soundTarget.get();
    sl::AudioSource* source = target ? target->getComponent<sl::AudioSource>() : nullptr;
    if (!source) return;
    if (clip.name.empty())
        source->Play();
    else
        source->PlayOneShot(clip);
}

void PriceFlash::onFrame() {
    if (!flashing()) return;
    sl::Text* text = price.get();
    const double left = flashEnd_ - runtime().time().unscaledTime;
    // The test on seconds also keeps the division below from dividing by zero.
    if (!text || left <= 0.0 || seconds <= 0.0f) {
        stop();
        return;
    }
    // `blinks` times on and off: the flash colour in the first half of each blink.
    const double phase = (1.0 - left / seconds) * static_cast<double>(blinks);
    // With 0.9 seconds and 3 blinks, 0.15 s after the click left is 0.75 and phase is 0.5, so the
    // resting colour returns; at 0.3 s phase is 1.0 and the second blink begins.
    text->color = phase - std::floor(phase) < 0.5 ? flashColor : restColor_;
}

void PriceFlash::stop() {
    if (!flashing()) return;
    flashEnd_ = -1.0;
    if (sl::Text* text = price.get()) text->color = restColor_;
}

}  // namespace game
