/*
 * Paints a CanvasFrame into an ImGui draw list, item by item in the frame's order, so later items
 * cover earlier ones. Rectangles arrive in canvas units with y pointing up; each is turned into
 * window pixels through its canvas's viewport, and sizes are multiplied by the viewport's scale.
 * An image is tried as an icon, then as a loaded picture, and at last as a drawing made of simple
 * shapes. Text is wrapped and placed here too, and the spinner is a separate piece that needs no
 * frame.
 */
#include "apps/strikeline/CanvasRenderer.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include "apps/strikeline/FontLibrary.hpp"
#include "apps/strikeline/Icons.hpp"
#include "kit/controls/TouchButton.hpp"
#include "kit/controls/TouchJoystick.hpp"
#include "kit/minimap/Minimap.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/Text.hpp"

namespace sl::client {

namespace {

constexpr std::string_view kIconPrefix = "icons/";

ImU32 toColour(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Scales the colour but leaves its opacity alone. The cap matters for factors above 1: a channel
// of 0.8 at 1.35 would be 1.08 and becomes 1.
ImU32 shade(ImU32 colour, float factor) {
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
    c.x = std::min(1.0f, c.x * factor);
    c.y = std::min(1.0f, c.y * factor);
    c.z = std::min(1.0f, c.z * factor);
    return ImGui::ColorConvertFloat4ToU32(c);
}

// The button tints: a little lighter under the pointer, darker while held, grey and faded
// when the button cannot be pressed.
glm::vec4 buttonTint(const CanvasItem& item, const PointerLooks& looks) {
    const Button& b = *item.button;
    // The order of the tests decides: a button that cannot be pressed stays grey even under the
    // pointer, and a held one stays dark although it is hovered too.
    if (!b.interactable || !b.isActiveAndEnabled()) return {0.55f, 0.55f, 0.55f, 0.55f};
    if (looks.pressed == item.object) return {0.72f, 0.72f, 0.72f, 1.0f};
    if (looks.hovered == item.object) return {1.22f, 1.22f, 1.22f, 1.0f};
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// A stable variation from a name, in [0, 1).
float hashUnit(std::string_view name) {
    // Unsigned arithmetic wraps by definition, so the same name gives the same value in every run.
    // The remainder leaves steps of 0.001, from 0 to 0.999.
    unsigned h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return static_cast<float>(h % 1000u) / 1000.0f;
}

}  // namespace

void CanvasRenderer::draw(const CanvasFrame& frame, ImDrawList& list, const PointerLooks& looks) {
    for (const CanvasItem& item : frame.items()) {
        const CanvasViewport& view =
            frame.canvases()[static_cast<std::size_t>(item.canvas)].viewport;
        // The order within one item is back to front: the text goes last so that its own image
        // does not cover it.
        if (item.image) drawImage(list, item, view, looks);
        if (item.touchControl) drawTouchControl(list, item, view);
        if (item.minimap) drawMinimap(list, item, view);
        if (item.text) drawText(list, item, view);
    }
}

void CanvasRenderer::drawImage(ImDrawList& list, const CanvasItem& item, const CanvasViewport& view,
                               const PointerLooks& looks) {
    glm::vec4 colour = item.image->color;
    if (item.button) {
        const glm::vec4 tint = buttonTint(item, looks);
        // The hover tint is above 1, so the product is capped: 0.5 becomes 0.61, while 0.9 would
        // be 1.098 and stays at 1. Opacity is multiplied separately.
        colour = glm::vec4(glm::min(glm::vec3(colour) * glm::vec3(tint), glm::vec3(1.0f)),
                           colour.a * tint.a);
    }
    // The top-left corner takes the largest y, because canvas y grows upwards and window y
    // downwards.
    const glm::vec2 tl = view.toWindow({item.rect.min.x, item.rect.max.y});
    const glm::vec2 br = view.toWindow({item.rect.max.x, item.rect.min.y});
    const ImVec2 a(tl.x, tl.y), b(br.x, br.y);
    const ImU32 fill = toColour(colour);
    // Without a sprite name the image is a plain rectangle, rounded for buttons, and a fully
    // transparent one is skipped.
    if (item.image->sprite.name.empty()) {
        if (colour.a <= 0.0f) return;
        const float rounding = item.button ? 6.0f * view.scale : 0.0f;
        list.AddRectFilled(a, b, fill, rounding);
        // The opacity is the tinted one: an opaque button that is disabled comes to 0.55 and keeps
        // its outline, while one of 0.8 falls to 0.44 and loses it.
        if (item.button && colour.a > 0.5f)
            list.AddRect(a, b, shade(fill, 1.35f), rounding, 0, std::max(1.0f, view.scale));
        return;
    }
    const std::string_view sprite = item.image->sprite.name;
    // An icon name that drawIcon() does not take falls through to the pictures and then to
    // drawSprite(), so some shape is drawn for it.
    if (sprite.starts_with(kIconPrefix) &&
        drawIcon(list, sprite.substr(kIconPrefix.size()), a, b, fill, view.scale))
        return;
    if (pictures_)
        if (const ImTextureID picture = pictures_(item.image->sprite.name)) {
            // The texture's v runs from 1 at the top to 0 at the bottom, which shows pictures
            // upright when their first stored row is the bottom one.
            list.AddImage(picture, a, b, ImVec2(0, 1), ImVec2(1, 0), fill);
            return;
        }
    drawSprite(list, sprite, a, b, fill);
}

void CanvasRenderer::drawTouchControl(ImDrawList& list, const CanvasItem& item,
                                      const CanvasViewport& view) {
    const GameObject& o = *item.object;
    const glm::vec2 tl = view.toWindow({item.rect.min.x, item.rect.max.y});
    const glm::vec2 br = view.toWindow({item.rect.max.x, item.rect.min.y});
    // Drawn over the control's own image, which draw() has painted just before.
    if (const auto* button = o.getComponent<kit::TouchButton>();
        button && button->isActiveAndEnabled() && button->pressed()) {
        // Held down: lit up, as a finger on the glass would see it.
        list.AddRectFilled(ImVec2(tl.x, tl.y), ImVec2(br.x, br.y), IM_COL32(255, 255, 255, 110));
        list.AddRect(ImVec2(tl.x, tl.y), ImVec2(br.x, br.y), IM_COL32(255, 255, 255, 220), 0.0f, 0,
                     std::max(2.0f, 3.0f * view.scale));
    }
    if (const auto* stick = o.getComponent<kit::TouchJoystick>();
        stick && stick->isActiveAndEnabled()) {
        // The knob sits where the axes point, a full axis at the stick's radius.
        const glm::vec2 centre = item.rect.center();
        // Kept in canvas units and limited to the rectangle: a radius of 50 in a rectangle of 80
        // by 120 gives a reach of 40, and an x axis of 0.5 then puts the knob 20 units right of
        // the centre.
        const float reach =
            std::min(stick->radius, std::min(item.rect.size().x, item.rect.size().y) * 0.5f);
        const glm::vec2 knob = view.toWindow(centre + stick->axes() * reach);
        const float r = std::min(item.rect.size().x, item.rect.size().y) * 0.18f * view.scale;
        const glm::vec2 c = view.toWindow(centre);
        list.AddCircle(ImVec2(c.x, c.y), reach * view.scale, IM_COL32(255, 255, 255, 120), 32,
                       std::max(1.5f, 2.0f * view.scale));
        list.AddCircleFilled(ImVec2(knob.x, knob.y), r, IM_COL32(255, 255, 255, 170), 24);
    }
}

void CanvasRenderer::drawMinimap(ImDrawList& list, const CanvasItem& item,
                                 const CanvasViewport& view) {
    // The round view: its rim, the player at the centre looking up, a dot per marker.
    const glm::vec2 centre = item.rect.center();
    const float radius = std::min(item.rect.size().x, item.rect.size().y) * 0.5f;
    const glm::vec2 c = view.toWindow(centre);
    const float thick = std::max(1.0f, 2.0f * view.scale);
    list.AddCircle(ImVec2(c.x, c.y), radius * view.scale, IM_COL32(255, 255, 255, 140), 48, thick);
    const float s = 7.0f * view.scale;
    // The tip is at the smaller y, which is up in the window.
    list.AddTriangleFilled(ImVec2(c.x, c.y - s), ImVec2(c.x - 0.7f * s, c.y + 0.6f * s),
                           ImVec2(c.x + 0.7f * s, c.y + 0.6f * s), IM_COL32(255, 255, 255, 230));
    // A dot's position is an offset from the map's centre in canvas units, so it is added before
    // the change to window pixels.
    for (const kit::MinimapDot& dot : item.minimap->dots()) {
        const glm::vec2 at = view.toWindow(centre + dot.position);
        list.AddCircleFilled(ImVec2(at.x, at.y), 4.5f * view.scale, toColour(dot.color), 12);
    }
}

void CanvasRenderer::drawText(ImDrawList& list, const CanvasItem& item,
                              const CanvasViewport& view) {
    const Text& text = *item.text;
    if (text.text.empty() || text.color.a <= 0.0f) return;
    // The text is announced to the font library before a font is asked for. Without a font for
    // this size the text is left out of this draw.
    fonts_.require(text.text);
    const float pixels = static_cast<float>(std::max(1, text.fontSize)) * view.scale;
    ImFont* font = fonts_.forSize(pixels);
    if (!font) return;
    const glm::vec2 tl = view.toWindow({item.rect.min.x, item.rect.max.y});
    const glm::vec2 br = view.toWindow({item.rect.max.x, item.rect.min.y});
    const float width = br.x - tl.x;
    // The wrapping call wants a factor relative to the font's own size, whereas measuring and
    // drawing take the size in pixels: 30 pixels from a font of 32 gives 0.9375.
    const float scale = pixels / font->FontSize;
    const char* begin = text.text.data();
    const char* end = begin + text.text.size();

    // Lines end at newlines and are broken at words to fit the width; the block is centred on
    // the rectangle's middle and may overflow above and below, as a label does.
    auto forEachLine = [&](auto&& fn) {
        for (const char* p = begin; p < end;) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* lineEnd = nl ? nl : end;
            const char* q = p;
            // The body runs at least once, so an empty line between two newlines is still reported
            // and takes up its height. A newline at the very end adds no line.
            do {
                const char* next =
                    width > 0.0f ? font->CalcWordWrapPositionA(scale, q, lineEnd, width) : lineEnd;
                // Takes at least one byte whenever any are left, so the loop ends even if the
                // width holds nothing.
                if (next <= q) next = std::min(lineEnd, q + 1);
                // Spaces at a break belong to neither line: they are trimmed here and skipped
                // below, or they would shift centred and right-aligned text.
                const char* e = next;
                while (e > q && e[-1] == ' ') --e;
                fn(q, e);
                q = next;
                while (q < lineEnd && *q == ' ') ++q;
            } while (q < lineEnd);
            p = nl ? nl + 1 : end;
        }
    };
    // The first pass only counts, because the starting height depends on the number of lines. Both
    // passes use the same breaking code, so the count matches what is drawn.
    int lines = 0;
    forEachLine([&](const char*, const char*) { ++lines; });
    const float lineHeight = pixels;
    // For a rectangle from 100 to 200 and three lines of 20 this starts at 150 - 30 = 120.
    float y = (tl.y + br.y) * 0.5f - lineHeight * static_cast<float>(lines) * 0.5f;
    const ImU32 colour = toColour(text.color);
    forEachLine([&](const char* p, const char* e) {
        // Measured without a wrap width, since the piece is already one line.
        const float w = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, p, e).x;
        float x = tl.x;
        if (text.alignment == TextAlignment::Center)
            x = (tl.x + br.x - w) * 0.5f;
        else if (text.alignment == TextAlignment::Right)
            x = br.x - w;
        // Whole pixels keep the glyphs sharp; y itself stays unrounded so that rounding does not
        // add up over the lines.
        list.AddText(font, pixels, ImVec2(std::round(x), std::round(y)), colour, p, e);
        y += lineHeight;
    });
}

void CanvasRenderer::drawSpinner(ImDrawList& list, ImVec2 centre, float radius, double seconds) {
    constexpr int kDots = 12;
    // The lead dot goes round once a second: at 1.25 seconds 15 becomes 3, the dot at the right.
    const int lead = static_cast<int>(std::fmod(seconds * 12.0, kDots));
    for (int i = 0; i < kDots; ++i) {
        const float angle = static_cast<float>(i) * 6.2831853f / kDots;
        // Adding kDots keeps the remainder from going negative: with the lead at 2, dot 11 has age
        // 3 and opacity 0.75. The lead itself is fully opaque and the dot just ahead of it the
        // faintest.
        const int age = (lead - i + kDots) % kDots;
        const float alpha = 1.0f - static_cast<float>(age) / kDots;
        // Sine for x and minus cosine for y put dot 0 at the top and run clockwise.
        const ImVec2 at(centre.x + std::sin(angle) * radius, centre.y - std::cos(angle) * radius);
        list.AddCircleFilled(at, radius * 0.14f,
                             ImGui::ColorConvertFloat4ToU32(ImVec4(0.95f, 0.75f, 0.2f, alpha)));
    }
}

// The last resort for a sprite: shapes chosen by its name, placed by fractions of the rectangle
// and multiplied by the tint, so button looks and fading apply here as well.
void drawSprite(ImDrawList& list, std::string_view sprite, ImVec2 a, ImVec2 b, ImU32 tint) {
    const ImVec4 t = ImGui::ColorConvertU32ToFloat4(tint);
    auto col = [&](float r, float g, float bl, float alpha = 1.0f) {
        return ImGui::ColorConvertFloat4ToU32(ImVec4(r * t.x, g * t.y, bl * t.z, alpha * t.w));
    };
    const float w = b.x - a.x, h = b.y - a.y;
    auto at = [&](float fx, float fy) { return ImVec2(a.x + w * fx, a.y + h * fy); };
    const std::string_view kind = sprite.substr(0, sprite.find('/'));
    // Without a slash find() gives npos, and adding 1 wraps to 0, so kind and name are both the
    // whole string. With several slashes the name keeps all after the first.
    const std::string_view name = sprite.substr(sprite.find('/') + 1);

    // The first match wins, and tests of the name and of the kind are mixed: "weapons/lock" is
    // drawn as a lock, while "characters/coin" is drawn as a figure.
    if (name == "lock") {
        list.AddCircle(at(0.5f, 0.42f), std::min(w, h) * 0.22f, col(0.85f, 0.85f, 0.9f), 20,
                       std::max(2.0f, w * 0.08f));
        list.AddRectFilled(at(0.2f, 0.42f), at(0.8f, 0.95f), col(0.95f, 0.75f, 0.2f), w * 0.08f);
        list.AddCircleFilled(at(0.5f, 0.65f), w * 0.07f, col(0.3f, 0.2f, 0.05f));
    } else if (name == "chest") {
        list.AddRectFilled(at(0.08f, 0.38f), at(0.92f, 0.95f), col(0.55f, 0.33f, 0.12f), 6.0f);
        list.AddRectFilled(at(0.08f, 0.1f), at(0.92f, 0.4f), col(0.65f, 0.4f, 0.15f), 10.0f);
        list.AddRectFilled(at(0.08f, 0.36f), at(0.92f, 0.44f), col(0.95f, 0.75f, 0.2f));
        list.AddRectFilled(at(0.44f, 0.32f), at(0.56f, 0.56f), col(0.95f, 0.8f, 0.3f), 3.0f);
    } else if (name.starts_with("age_rating")) {
        list.AddRectFilled(a, b, col(0.2f, 0.6f, 0.3f), w * 0.1f);
        // The label is what follows the last underscore, so "age_rating_12" shows 12. It is drawn
        // in ImGui's current font at half the height.
        const std::string_view age = name.substr(name.rfind('_') + 1);
        ImFont* font = ImGui::GetFont();
        const float size = h * 0.5f;
        const ImVec2 ts =
            font->CalcTextSizeA(size, FLT_MAX, 0.0f, age.data(), age.data() + age.size());
        list.AddText(font, size, ImVec2(a.x + (w - ts.x) * 0.5f, a.y + (h - ts.y) * 0.5f),
                     col(1, 1, 1), age.data(), age.data() + age.size());
    } else if (kind == "weapons") {
        // The hash shifts only the red of the body, from 0.32 to just under 0.42, so weapons share
        // a shape and differ slightly in colour.
        const float v = hashUnit(name);
        list.AddRectFilled(at(0.05f, 0.38f), at(0.95f, 0.52f), col(0.25f, 0.27f, 0.3f));
        list.AddRectFilled(at(0.2f, 0.3f), at(0.62f, 0.6f), col(0.32f + v * 0.1f, 0.34f, 0.36f), 4);
        list.AddRectFilled(at(0.35f, 0.58f), at(0.45f, 0.85f), col(0.2f, 0.2f, 0.22f), 3);
        list.AddRectFilled(at(0.62f, 0.55f), at(0.72f, 0.7f), col(0.2f, 0.2f, 0.22f), 3);
        list.AddRectFilled(at(0.02f, 0.34f), at(0.22f, 0.6f), col(0.4f, 0.28f, 0.18f), 4);
    } else if (kind == "characters") {
        const float v = hashUnit(name);
        // Red rises as blue falls: a hash of 0.5 gives 0.45 for both before the tint.
        const ImU32 body = col(0.25f + v * 0.4f, 0.4f, 0.3f + (1 - v) * 0.3f);
        list.AddCircleFilled(at(0.5f, 0.18f), std::min(w, h) * 0.13f, col(0.85f, 0.7f, 0.55f));
        list.AddRectFilled(at(0.3f, 0.32f), at(0.7f, 0.68f), body, w * 0.08f);
        list.AddRectFilled(at(0.33f, 0.66f), at(0.47f, 0.97f), col(0.2f, 0.22f, 0.25f), 4);
        list.AddRectFilled(at(0.53f, 0.66f), at(0.67f, 0.97f), col(0.2f, 0.22f, 0.25f), 4);
    } else if (name.find("coin") != std::string_view::npos) {
        list.AddCircleFilled(at(0.5f, 0.5f), std::min(w, h) * 0.48f, col(0.95f, 0.75f, 0.2f));
    } else if (name.find("health") != std::string_view::npos) {
        list.AddRectFilled(a, b, col(0.9f, 0.9f, 0.9f), w * 0.15f);
        list.AddRectFilled(at(0.4f, 0.15f), at(0.6f, 0.85f), col(0.85f, 0.15f, 0.15f));
        list.AddRectFilled(at(0.15f, 0.4f), at(0.85f, 0.6f), col(0.85f, 0.15f, 0.15f));
    } else if (name.find("grenade") != std::string_view::npos) {
        list.AddCircleFilled(at(0.5f, 0.58f), std::min(w, h) * 0.38f, col(0.3f, 0.42f, 0.25f));
        list.AddRectFilled(at(0.4f, 0.05f), at(0.6f, 0.25f), col(0.6f, 0.6f, 0.6f));
    } else {
        // Any other picture: a framed panel in a colour of its own, so pictures stay apart.
        const float v = hashUnit(sprite);
        // Hashes the full sprite string, unlike the branches above, so equal names under different
        // kinds can differ. A hash of 0.5 gives red 0.5 and blue 0.4.
        list.AddRectFilled(a, b, col(0.3f + v * 0.4f, 0.35f, 0.55f - v * 0.3f), 6.0f);
        list.AddRect(a, b, col(0.9f, 0.9f, 0.9f, 0.6f), 6.0f, 0, 2.0f);
    }
}

}  // namespace sl::client
