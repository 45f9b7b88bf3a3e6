/*
 * Flattens the runtime's canvas layout into a draw list and answers pointer questions about it.
 * rebuild() must run first each frame: it refills the layout, then keeps the shown objects that
 * have something to draw, each with the index of its canvas's view. Pointer queries use the full
 * layout, not the filtered items, so hiding an object here does not change what a pointer hits.
 */
#include "apps/strikeline/CanvasFrame.hpp"

#include "game/play/GameManagerDemo.hpp"
#include "kit/controls/TouchButton.hpp"
#include "kit/controls/TouchJoystick.hpp"
#include "kit/controls/TouchRig.hpp"
#include "kit/minimap/Minimap.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/HitTest.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/Text.hpp"

namespace sl::client {

void CanvasFrame::rebuild(const Runtime& runtime, const Screen& screenRect) {
    layoutCanvases(runtime, layout_);
    items_.clear();
    canvases_.clear();
    const glm::vec2 screen = runtime.input().screenSize();
    const GameObject* debugHelp = nullptr;
    if (hidden_.debugKeyHelp)
        if (const auto* demo = runtime.findComponent<game::GameManagerDemo>())
            if (const Text* help = demo->help.get()) debugHelp = &help->gameObject();
    for (const CanvasRect& r : layout_) {
        if (!r.shown || r.object == debugHelp) continue;
        if (hidden_.touchRig && inTouchRig(*r.object)) continue;
        // A view is added when the canvas differs from the previous kept object's, so the newest
        // view belongs to the current object. A canvas whose objects are all skipped gets none.
        if (canvases_.empty() || canvases_.back().canvas != r.canvas)
            canvases_.push_back(
                CanvasView{r.canvas, CanvasViewport{r.canvas->scaleFactor(screen), screenRect}});
        auto shown = [](const auto* c) { return c && c->enabled() ? c : nullptr; };
        CanvasItem item;
        item.object = r.object;
        item.rect = r;
        item.image = shown(r.object->getComponent<Image>());
        item.text = shown(r.object->getComponent<Text>());
        // Kept even when disabled, unlike the image and text, because the renderer greys such a
        // button.
        item.button = r.object->getComponent<Button>();
        item.touchControl = r.object->getComponent<kit::TouchButton>() ||
                            r.object->getComponent<kit::TouchJoystick>();
        item.minimap = shown(r.object->getComponent<kit::Minimap>());
        item.canvas = static_cast<int>(canvases_.size()) - 1;
        if (item.image || item.text || item.button || item.touchControl || item.minimap)
            items_.push_back(item);
    }
}

Button* CanvasFrame::buttonAt(glm::vec2 window) const {
    // Climbs from the hit object, so a label inside a button finds that button. The Button test
    // comes before the Canvas test, so a button on the canvas object itself still counts.
    for (GameObject* o = hitTest(layout_, toCanvas(window)); o; o = o->parent()) {
        if (auto* button = o->getComponent<Button>()) return button;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

bool CanvasFrame::inTouchRig(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o->getComponent<kit::TouchRig>()) return true;
    return false;
}

bool CanvasFrame::touchRigAt(glm::vec2 window) const {
    const GameObject* hit = hitTest(layout_, toCanvas(window));
    return hit && inTouchRig(*hit);
}

glm::vec2 CanvasFrame::toCanvas(glm::vec2 window) const {
    return canvases_.empty() ? window : canvases_.front().viewport.toCanvas(window);
}

}  // namespace sl::client
