#pragma once

#include <imgui.h>

#include <string_view>

namespace sl::client {

// The game's icons, drawn from shapes: the touch controls' glyphs, the goods, the crosshair,
// the hit and kill marks and the marks of being hurt. `name` is the part after "icons/" of a
// sprite name, [min, max] the window rectangle, `tint` multiplies every colour (its alpha
// fades the whole icon) and `scale` is window pixels per canvas pixel, for line widths.
// Returns false for a name it does not know (nothing drawn).
bool drawIcon(ImDrawList& list, std::string_view name, ImVec2 min, ImVec2 max, ImU32 tint,
              float scale);

}  // namespace sl::client
