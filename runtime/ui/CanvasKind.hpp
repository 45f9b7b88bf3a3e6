#pragma once

#include <array>
#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/EnumNames.hpp"

namespace sl {

// What a canvas object is to the player, where its components alone do not say: a counter
// (a number the game keeps up to date), a piece of the player's readouts, a hint, a panel.
// Tools that report or check the screen read it (kit/hud/CanvasKinds.hpp); drawing ignores it.
enum class CanvasRole { Counter, Crosshair, Health, Ammo, Hint, Panel };
template <>
struct EnumNames<CanvasRole> {
    static constexpr std::array<std::string_view, 6> names{"counter", "crosshair", "health",
                                                           "ammo",    "hint",      "panel"};
};

class CanvasKind : public Component {
public:
    static constexpr std::string_view kTypeName = "CanvasKind";
    CanvasRole role = CanvasRole::Counter;

    static void describe(TypeTable<CanvasKind>& t) { t.field("role", &CanvasKind::role); }
};

}  // namespace sl
