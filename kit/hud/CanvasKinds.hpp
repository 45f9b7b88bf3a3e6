#pragma once

#include <string_view>

namespace sl {
class GameObject;
}

namespace kit {

// What a shown canvas object is to the player, one of "control" (a touch control of the rig:
// a button or the stick), "minimap", "button", "counter", "crosshair", "health", "ammo",
// "hint", "panel", "text" or "image"; "" for an object that draws nothing (no image, text,
// button, control or minimap). A CanvasKind component says it where it is set; otherwise the
// components decide, in that order, a text right inside a hint being the hint, and an image
// holding other shown objects a panel. The one classification of the layout report and of the
// layout checks.
std::string_view canvasKindOf(const sl::GameObject& object);

// The picture that identifies a drawn object (its image's sprite name), or "".
std::string_view canvasIconOf(const sl::GameObject& object);

}  // namespace kit
