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

    // What the client leaves out of the picture (the scene's state is the same either way):
    // the kit's touch rig while the player plays with mouse and keyboard, and a level's line
    // of debug keys unless asked for.
    struct Hidden {
        bool touchRig = false;
        bool debugKeyHelp = false;
    };
    void setHidden(Hidden hidden) { hidden_ = hidden; }
    Hidden hidden() const { return hidden_; }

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
    // Whether a pointer at `window` would land on the kit's touch rig (drawn or not).
    bool touchRigAt(glm::vec2 window) const;
    // As the runtime lays it out, hidden objects included.
    const std::vector<CanvasRect>& layout() const { return layout_; }

    // Whether `object` is part of the kit's touch rig.
    static bool inTouchRig(const GameObject& object);

private:
    Hidden hidden_;
    std::vector<CanvasRect> layout_;  // as the runtime lays it out, hidden objects included
    std::vector<CanvasItem> items_;
    std::vector<CanvasView> canvases_;
};

}  // namespace sl::client
