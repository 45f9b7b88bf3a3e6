#pragma once

#include <imgui.h>

#include <functional>
#include <string_view>

#include "apps/strikeline/CanvasFrame.hpp"

namespace sl::client {

class FontLibrary;

// How the pointer stands towards the buttons this frame, for their looks.
struct PointerLooks {
    const GameObject* hovered = nullptr;  // the button under the pointer
    const GameObject* pressed = nullptr;  // the button the pointer went down on, still held
};

// Draws a canvas frame into an ImGui draw list, exactly where the scene lays it out: images as
// filled rectangles (a named picture drawn over them, tinted by the colour), texts wrapped
// inside their rectangles with their size, colour and alignment, buttons tinted for hover,
// press and a disabled state, and the touch controls with their press state.
class CanvasRenderer {
public:
    // REQUIRES: `fonts` outlives the renderer.
    explicit CanvasRenderer(FontLibrary& fonts) : fonts_(fonts) {}

    void draw(const CanvasFrame& frame, ImDrawList& list, const PointerLooks& looks);
    // Where named pictures come from before their drawn looks: a texture for the name (its rows
    // from the bottom), or none (nullptr) to draw the picture's simple look.
    using PictureSource = std::function<ImTextureID(std::string_view sprite)>;
    void setPictureSource(PictureSource source) { pictures_ = std::move(source); }
    // A ring of dots turning with `seconds`, centred at `centre` (window pixels).
    static void drawSpinner(ImDrawList& list, ImVec2 centre, float radius, double seconds);

private:
    void drawImage(ImDrawList& list, const CanvasItem& item, const CanvasViewport& view,
                   const PointerLooks& looks);
    void drawText(ImDrawList& list, const CanvasItem& item, const CanvasViewport& view);
    // The touch rig's press state: a held button lit, the stick's knob where its axes point.
    void drawTouchControl(ImDrawList& list, const CanvasItem& item, const CanvasViewport& view);
    void drawMinimap(ImDrawList& list, const CanvasItem& item, const CanvasViewport& view);

    FontLibrary& fonts_;
    PictureSource pictures_;
};

// Draws the picture named `sprite` into the window rectangle [min, max], tinted by `tint`:
// the game's pictures are named, not shipped, so each kind has a simple drawn look.
void drawSprite(ImDrawList& list, std::string_view sprite, ImVec2 min, ImVec2 max, ImU32 tint);

}  // namespace sl::client
