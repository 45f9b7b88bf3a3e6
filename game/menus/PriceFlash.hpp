#pragma once

#include <glm/vec4.hpp>
#include <string_view>

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/input/PointerHandlers.hpp"

namespace sl {
class Text;
}

namespace game {

// Tells the player why a purchase did not go through. Beside a shop's buy button (a Button on
// the same object with its price bound as an int), listed before the Button so that it sees
// the coins the purchase will see: when a pointer clicks the button and the stored coins are
// fewer than the price (the wallet then refuses it, buying and taking nothing), `price` blinks
// in `flashColor` for `seconds` of unscaled time and the audio source on `soundTarget` plays
// `clip` once. A purchase that can be paid changes nothing here. The purchase, and what the
// shop shows and hides, stay the wallet's and the menu's.
class PriceFlash : public sl::Component, public sl::PointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "PriceFlash";

    sl::Ref<sl::Text> price;  // the text that names the price (the button's own label, or not)
    glm::vec4 flashColor{1.0f, 0.3f, 0.25f, 1.0f};
    float seconds = 0.9f;
    int blinks = 3;
    sl::Ref<sl::GameObject> soundTarget;
    sl::AudioClip clip;

    // Whether a flash is running.
    bool flashing() const { return flashEnd_ >= 0.0; }

    void onPointerClick(const sl::PointerEvent& event) override;

    static void describe(sl::TypeTable<PriceFlash>& t);

protected:
    void onFrame() override;
    void onDisable() override { stop(); }

private:
    void stop();

    double flashEnd_ = -1.0;  // unscaled time the flash ends; < 0 none
    glm::vec4 restColor_{1.0f};
};

}  // namespace game
