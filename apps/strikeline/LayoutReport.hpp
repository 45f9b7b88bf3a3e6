#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "apps/strikeline/ClientOptions.hpp"
#include "runtime/scene/Content.hpp"

namespace sl::client {

class CanvasFrame;
struct CanvasItem;

// One shown canvas element as the player sees it, in window pixels (origin top left).
struct LayoutEntry {
    std::string path;             // the object's path: "Canvas/GamePlay/Pause"
    std::string_view kind;        // one of kLayoutKinds
    std::array<float, 4> rect{};  // x, y, width, height
    std::string text;             // its own text, or a button's label
    std::string icon;             // the name of its picture, if it has one
};

inline constexpr std::array<std::string_view, 11> kLayoutKinds{
    "control", "button", "counter", "minimap", "crosshair", "health",
    "ammo",    "hint",   "panel",   "text",    "image"};

// The kind of a shown element: the kit's classification (kit/hud/CanvasKinds.hpp), which the
// game's layout checks use too; "image" for an element it finds nothing to say about.
std::string_view layoutKindOf(const CanvasItem& item);

// Every element of `frame` that draws something or can be pressed, back to front.
std::vector<LayoutEntry> layoutEntries(const CanvasFrame& frame);
// The entries as a JSON array of {path, kind, rect, text, icon}.
std::string layoutJson(const std::vector<LayoutEntry>& entries);

// --layout-report: runs the game headless to the first frame of --level's level (or of the
// main menu) on a window of --width x --height in --input's mode (touch unless desktop), and
// writes its layout to the report file. Without --store every level is open in a fresh store.
// Returns the exit status.
int writeLayoutReport(const ClientOptions& options, const Content& content);

}  // namespace sl::client
