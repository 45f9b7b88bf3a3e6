#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "apps/strikeline/CanvasViewport.hpp"
#include "runtime/ui/CanvasLayout.hpp"

namespace sl {
class Runtime;
class GameObject;
class Canvas;
class Image;
class Text;
class Button;
}  // namespace sl

namespace kit {
class Minimap;
}

namespace sl::client {

// One shown canvas object, with what it draws.
struct CanvasItem {
    const GameObject* object = nullptr;
    CanvasRect rect;               // from the runtime's canvas layout
    const Image* image = nullptr;  // each may be null
    const Text* text = nullptr;
    const Button* button = nullptr;         // enabled or not
    bool touchControl = false;              // a touch button or stick of the kit's rig
    const kit::Minimap* minimap = nullptr;  // the kit's minimap, drawn from its dots
    int canvas = 0;                         // index into CanvasFrame::canvases
};

// What the canvases show this frame, back to front, as the runtime lays them out on the
// screen. Rebuilt every frame into the same storage, so it allocates only
// when the scene grows.
class CanvasFrame {
public:
    struct CanvasView {
        const Canvas* canvas = nullptr;
        CanvasViewport viewport;
    };

    // REQUIRES: the runtime's screen size is `screen`'s.
    void rebuild(const Runtime& runtime, const Screen& screen);

    const std::vector<CanvasItem>& items() const { return items_; }
    const std::vector<CanvasView>& canvases() const { return canvases_; }

    // The button under a pointer at `window` (window pixels), for its look: the runtime's
    // top-most raycast target there, or its nearest parent, with a Button. Null when none.
    Button* buttonAt(glm::vec2 window) const;
    // The canvas position of `window` on the first (lowest) canvas; the window position when
    // there is no canvas.
    glm::vec2 toCanvas(glm::vec2 window) const;

private:
    std::vector<CanvasRect> layout_;  // as the runtime lays it out, hidden objects included
    std::vector<CanvasItem> items_;
    std::vector<CanvasView> canvases_;
};

}  // namespace sl::client
