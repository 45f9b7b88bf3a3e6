/*
 * Draws an on-screen control or marker, chosen by name, out of plain ImGui shapes. Shapes are
 * placed by fractions of a centred square through Pen, which also applies the tint, so an icon
 * grows and fades with the caller's rectangle and colour; the crosshair and the red screen edge
 * are laid out on the rectangle itself. Shapes are painted in the order they are added, so
 * backings and shadows have to come first.
 */
#include "apps/strikeline/Icons.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace sl::client {

namespace {

// The rectangle, tint and target list of one drawIcon call, handed to the helpers. It holds the
// list by reference and lives no longer than the call.
struct Pen {
    ImDrawList& list;
    ImVec2 a, b;
    ImVec4 tint;
    float scale;

    float w() const { return b.x - a.x; }
    float h() const { return b.y - a.y; }
    float side() const { return std::min(w(), h()); }
    // A point of the icon's square, fractions from its top left (the square is centred).
    ImVec2 at(float fx, float fy) const {
        // A rectangle of 200 by 100 gives a square of 100 set 50 in from the left, so an icon is
        // centred and not stretched.
        const float s = side();
        return ImVec2(a.x + (w() - s) * 0.5f + s * fx, a.y + (h() - s) * 0.5f + s * fy);
    }
    // The tint multiplies each channel: white leaves the colours as written, and a tint at half
    // alpha fades the whole icon by half.
    ImU32 col(float r, float g, float bl, float alpha = 1.0f) const {
        return ImGui::ColorConvertFloat4ToU32(
            ImVec4(r * tint.x, g * tint.y, bl * tint.z, alpha * tint.w));
    }
    // The floor keeps strokes visible on small icons: at a side of 20 a fraction of 0.07 would be
    // 1.4 pixels and becomes 1.5.
    float line(float fraction) const { return std::max(1.5f, side() * fraction); }
};

// The round backing every touch control draws under its glyph.
void backing(const Pen& p) {
    const ImVec2 c = p.at(0.5f, 0.5f);
    // Leaves room for the ring: 0.48 plus half its 0.03 stroke stays inside the square's 0.5.
    const float r = p.side() * 0.48f;
    p.list.AddCircleFilled(c, r, p.col(0.08f, 0.09f, 0.11f, 0.42f), 40);
    p.list.AddCircle(c, r, p.col(1, 1, 1, 0.55f), 40, p.line(0.03f));
}

// Unlike `chevron`, it takes its tip and size in pixels, so callers convert with `at` and `side`
// first. The direction may have any length.
void arrowHead(const Pen& p, ImVec2 tip, float dx, float dy, float size, ImU32 colour) {
    // A filled triangle pointing along (dx, dy).
    const float len = std::sqrt(dx * dx + dy * dy);
    // A zero direction has no heading and would divide by zero below.
    if (len <= 0.0f) return;
    dx /= len;
    dy /= len;
    const ImVec2 base(tip.x - dx * size, tip.y - dy * size);
    const ImVec2 l(base.x - dy * size * 0.7f, base.y + dx * size * 0.7f);
    const ImVec2 r(base.x + dy * size * 0.7f, base.y - dx * size * 0.7f);
    p.list.AddTriangleFilled(tip, l, r, colour);
}

// The direction must have length 1, as it is not normalised here. For `jump`, centre (0.5, 0.42),
// half 0.2 and direction (0, -1) give a tip at (0.5, 0.22) and ends at (0.7, 0.46) and (0.3,
// 0.46).
void chevron(const Pen& p, float cx, float cy, float half, float dirX, float dirY, ImU32 colour,
             float thick) {
    // A "V" pointing along (dirX, dirY), fractions of the square.
    const ImVec2 tip = p.at(cx + dirX * half, cy + dirY * half);
    const ImVec2 l =
        p.at(cx - dirX * half * 0.2f - dirY * half, cy - dirY * half * 0.2f + dirX * half);
    const ImVec2 r =
        p.at(cx - dirX * half * 0.2f + dirY * half, cy - dirY * half * 0.2f - dirX * half);
    p.list.AddLine(l, tip, colour, thick);
    p.list.AddLine(tip, r, colour, thick);
}

void grenadeShape(const Pen& p, ImU32 body) {
    p.list.AddCircleFilled(p.at(0.5f, 0.6f), p.side() * 0.26f, body, 24);
    p.list.AddRectFilled(p.at(0.42f, 0.24f), p.at(0.58f, 0.36f), p.col(0.75f, 0.75f, 0.75f));
    p.list.AddLine(p.at(0.58f, 0.28f), p.at(0.74f, 0.42f), p.col(0.75f, 0.75f, 0.75f),
                   p.line(0.05f));
}

void crossShape(const Pen& p, ImU32 back, ImU32 cross) {
    p.list.AddRectFilled(p.at(0.14f, 0.14f), p.at(0.86f, 0.86f), back, p.side() * 0.12f);
    p.list.AddRectFilled(p.at(0.42f, 0.26f), p.at(0.58f, 0.74f), cross);
    p.list.AddRectFilled(p.at(0.26f, 0.42f), p.at(0.74f, 0.58f), cross);
}

// Four short strokes round the centre, pointing at it diagonally.
void hitMark(const Pen& p, ImU32 colour, float thick) {
    // Each pair is the direction of one corner; the first stroke runs from (0.32, 0.32) out to
    // (0.04, 0.04), which leaves the centre clear.
    for (const auto& [sx, sy] : std::array<std::pair<float, float>, 4>{
             {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}}) {
        p.list.AddLine(p.at(0.5f + sx * 0.18f, 0.5f + sy * 0.18f),
                       p.at(0.5f + sx * 0.46f, 0.5f + sy * 0.46f), colour, thick);
    }
}

}  // namespace

// Returns false for a name it does not know, with nothing drawn, so a caller can tell. `scale`
// matters only to the crosshair and the hit and kill markers, whose strokes are sized in scaled
// pixels and not by the square.
bool drawIcon(ImDrawList& list, std::string_view name, ImVec2 a, ImVec2 b, ImU32 tint,
              float scale) {
    const Pen p{list, a, b, ImGui::ColorConvertU32ToFloat4(tint), scale};
    const ImU32 white = p.col(1, 1, 1, 0.95f);
    const float thick = p.line(0.07f);

    if (name == "fire") {
        backing(p);
        // A round going up: its case, then its tip.
        list.AddRectFilled(p.at(0.4f, 0.42f), p.at(0.6f, 0.76f), p.col(0.95f, 0.75f, 0.25f, 0.95f),
                           p.side() * 0.03f);
        list.AddTriangleFilled(p.at(0.5f, 0.2f), p.at(0.4f, 0.42f), p.at(0.6f, 0.42f), white);
        list.AddRectFilled(p.at(0.37f, 0.76f), p.at(0.63f, 0.82f), white);
    } else if (name == "zoom") {
        backing(p);
        list.AddCircle(p.at(0.5f, 0.5f), p.side() * 0.24f, white, 32, thick * 0.7f);
        list.AddLine(p.at(0.5f, 0.2f), p.at(0.5f, 0.8f), white, thick * 0.5f);
        list.AddLine(p.at(0.2f, 0.5f), p.at(0.8f, 0.5f), white, thick * 0.5f);
    } else if (name == "gunChange") {
        backing(p);
        list.AddLine(p.at(0.26f, 0.4f), p.at(0.7f, 0.4f), white, thick * 0.7f);
        arrowHead(p, p.at(0.78f, 0.4f), 1, 0, p.side() * 0.1f, white);
        list.AddLine(p.at(0.3f, 0.6f), p.at(0.74f, 0.6f), white, thick * 0.7f);
        arrowHead(p, p.at(0.22f, 0.6f), -1, 0, p.side() * 0.1f, white);
    } else if (name == "gunPickup" || name == "gunDrop") {
        backing(p);
        // A gun's outline on the ground line, an arrow taking it up or putting it down.
        list.AddRectFilled(p.at(0.22f, 0.62f), p.at(0.7f, 0.7f), white);
        list.AddRectFilled(p.at(0.3f, 0.68f), p.at(0.38f, 0.78f), white);
        const bool up = name == "gunPickup";
        list.AddLine(p.at(0.62f, up ? 0.52f : 0.2f), p.at(0.62f, up ? 0.28f : 0.44f), white,
                     thick * 0.7f);
        arrowHead(p, p.at(0.62f, up ? 0.2f : 0.54f), 0, up ? -1.0f : 1.0f, p.side() * 0.1f, white);
    } else if (name == "jump") {
        backing(p);
        chevron(p, 0.5f, 0.42f, 0.2f, 0, -1, white, thick);
        chevron(p, 0.5f, 0.62f, 0.2f, 0, -1, white, thick);
    } else if (name == "crouch") {
        backing(p);
        chevron(p, 0.5f, 0.44f, 0.2f, 0, 1, white, thick);
        list.AddLine(p.at(0.28f, 0.72f), p.at(0.72f, 0.72f), white, thick);
    } else if (name == "run") {
        backing(p);
        chevron(p, 0.42f, 0.5f, 0.18f, 1, 0, white, thick);
        chevron(p, 0.62f, 0.5f, 0.18f, 1, 0, white, thick);
    } else if (name == "reload") {
        backing(p);
        const ImVec2 c = p.at(0.5f, 0.5f);
        const float r = p.side() * 0.22f;
        // Screen Y points down, so growing angles run clockwise. From -2.6 to 2.2 is 4.8 radians,
        // about 275 degrees, which leaves a gap at the left for the arrow head.
        list.PathArcTo(c, r, -2.6f, 2.2f, 24);
        list.PathStroke(white, 0, thick * 0.8f);
        const ImVec2 end(c.x + r * std::cos(2.2f), c.y + r * std::sin(2.2f));
        arrowHead(p, ImVec2(end.x - r * 0.35f, end.y + r * 0.05f), -std::sin(2.2f) - 0.3f,
                  std::cos(2.2f), p.side() * 0.11f, white);
    } else if (name == "grenade") {
        backing(p);
        grenadeShape(p, p.col(0.45f, 0.6f, 0.35f, 0.95f));
    } else if (name == "move") {
        // The stick's ring: four arrows where the thumb pushes.
        const ImVec2 c = p.at(0.5f, 0.5f);
        list.AddCircleFilled(c, p.side() * 0.48f, p.col(0.08f, 0.09f, 0.11f, 0.3f), 48);
        list.AddCircle(c, p.side() * 0.48f, p.col(1, 1, 1, 0.45f), 48, p.line(0.015f));
        const float s = p.side() * 0.07f;
        arrowHead(p, p.at(0.5f, 0.06f), 0, -1, s, white);
        arrowHead(p, p.at(0.5f, 0.94f), 0, 1, s, white);
        arrowHead(p, p.at(0.06f, 0.5f), -1, 0, s, white);
        arrowHead(p, p.at(0.94f, 0.5f), 1, 0, s, white);
    } else if (name == "coin") {
        list.AddCircleFilled(p.at(0.5f, 0.5f), p.side() * 0.42f, p.col(0.95f, 0.75f, 0.2f), 24);
        list.AddCircle(p.at(0.5f, 0.5f), p.side() * 0.3f, p.col(0.75f, 0.55f, 0.1f), 24,
                       p.line(0.08f));
    } else if (name == "grenadeCount") {
        grenadeShape(p, p.col(0.45f, 0.6f, 0.35f));
    } else if (name == "healthPack") {
        crossShape(p, p.col(0.92f, 0.92f, 0.92f), p.col(0.85f, 0.15f, 0.15f));
    } else if (name == "health") {
        // crossShape paints its plate regardless, so the zero alpha is what leaves the cross
        // standing alone.
        crossShape(p, p.col(0.85f, 0.15f, 0.15f, 0.0f), p.col(0.95f, 0.25f, 0.25f));
    } else if (name == "ammo") {
        for (float x : {0.24f, 0.44f, 0.64f}) {
            list.AddRectFilled(p.at(x, 0.42f), p.at(x + 0.14f, 0.82f), p.col(0.95f, 0.75f, 0.25f));
            list.AddTriangleFilled(p.at(x + 0.07f, 0.18f), p.at(x, 0.42f), p.at(x + 0.14f, 0.42f),
                                   p.col(0.85f, 0.85f, 0.85f));
        }
    } else if (name == "crosshair") {
        // Four ticks from the edges in, leaving the gun's spread open in the middle.
        const float arm = std::min(14.0f * scale, (b.x - a.x) * 0.45f);
        // The arm is at most 45 percent of the width, so the left and right ticks do not meet: 20
        // pixels at scale 1 give arms of 9 and a gap of 2.
        const float t = std::max(2.0f, 2.0f * scale);
        const ImU32 c = white;
        const ImU32 shadow = p.col(0, 0, 0, 0.5f);
        const float mx = (a.x + b.x) * 0.5f, my = (a.y + b.y) * 0.5f;
        // The shadow goes first, one pixel down and right, so the white ticks land on top of it
        // and stand out against a bright scene.
        for (const ImU32 colour : {shadow, c}) {
            const float o = colour == shadow ? 1.0f : 0.0f;
            list.AddLine(ImVec2(a.x + o, my + o), ImVec2(a.x + arm + o, my + o), colour, t);
            list.AddLine(ImVec2(b.x - arm + o, my + o), ImVec2(b.x + o, my + o), colour, t);
            list.AddLine(ImVec2(mx + o, a.y + o), ImVec2(mx + o, a.y + arm + o), colour, t);
            list.AddLine(ImVec2(mx + o, b.y - arm + o), ImVec2(mx + o, b.y + o), colour, t);
        }
        list.AddCircleFilled(ImVec2(mx, my), std::max(1.5f, 1.5f * scale), c, 8);
    } else if (name == "hitMarker") {
        hitMark(p, white, std::max(2.0f, 2.5f * scale));
    } else if (name == "killMarker") {
        hitMark(p, p.col(1.0f, 0.2f, 0.15f), std::max(3.0f, 4.5f * scale));
        list.AddCircle(p.at(0.5f, 0.5f), p.side() * 0.5f, p.col(1.0f, 0.2f, 0.15f, 0.8f), 32,
                       std::max(2.0f, 2.0f * scale));
    } else if (name == "hurtEdge") {
        // Red from every edge, fading toward the middle.
        const ImU32 red = p.col(0.85f, 0.0f, 0.0f, 1.0f);
        const ImU32 none = p.col(0.85f, 0.0f, 0.0f, 0.0f);
        const float dx = (b.x - a.x) * 0.12f, dy = (b.y - a.y) * 0.16f;
        // The four colours go clockwise from the top left corner. The strips overlap in the
        // corners of the screen, where the red is painted twice.
        list.AddRectFilledMultiColor(a, ImVec2(b.x, a.y + dy), red, red, none, none);
        list.AddRectFilledMultiColor(ImVec2(a.x, b.y - dy), b, none, none, red, red);
        list.AddRectFilledMultiColor(a, ImVec2(a.x + dx, b.y), red, none, none, red);
        list.AddRectFilledMultiColor(ImVec2(b.x - dx, a.y), b, none, red, red, none);
    } else if (name.starts_with("hurt")) {
        // A red wedge pointing away from the crosshair, toward whoever struck.
        static constexpr std::array<std::string_view, 8> kWays = {"N", "NE", "E", "SE",
                                                                  "S", "SW", "W", "NW"};
        const std::string_view way = name.substr(4);
        const auto it = std::find(kWays.begin(), kWays.end(), way);
        // `hurt` alone or with an unknown ending stops here. `hurtEdge` does not get this far,
        // because its own branch comes first and must stay first.
        if (it == kWays.end()) return false;
        // An eighth of a turn for each step of the table, clockwise from N: E has index 2, giving
        // 1.57 radians, dx = 1 and dy about 0, so the wedge points right. Reordering the table
        // would turn the wedges.
        const float angle = static_cast<float>(it - kWays.begin()) * 0.785398f;
        const float dx = std::sin(angle), dy = -std::cos(angle);
        const ImVec2 c = p.at(0.5f, 0.5f);
        const float s = p.side() * 0.5f;
        const ImVec2 tip(c.x + dx * s, c.y + dy * s);
        const ImVec2 l(c.x - dy * s * 0.8f - dx * s * 0.2f, c.y + dx * s * 0.8f - dy * s * 0.2f);
        const ImVec2 r(c.x + dy * s * 0.8f - dx * s * 0.2f, c.y - dx * s * 0.8f - dy * s * 0.2f);
        list.AddTriangleFilled(tip, l, r, p.col(0.95f, 0.1f, 0.05f, 0.9f));
    } else {
        return false;
    }
    return true;
}

}  // namespace sl::client
