#pragma once

#include <span>
#include <string_view>

#include "apps/strikeline/KeyBindings.hpp"

namespace sl {
class Button;
}

namespace sl::client {

class CanvasFrame;
struct CanvasItem;

// A canvas button that a key presses for the player, found by the operation it is bound to,
// so the keys reach every scene's buttons without a scene knowing of keys. With the pointer
// captured for looking, these keys are the way to the level's buttons; a click never is.
struct CanvasShortcut {
    std::string_view operation;  // the button's binding (Button::operation)
    std::string_view action;     // the KeyAction (by id) whose key presses it
    bool hud = false;            // part of the level's HUD; any other button is a dialog's
};

// In the order they are tried: a key presses the first shown button of its action, so on a
// dialog Esc goes back before it would pause again.
std::span<const CanvasShortcut> canvasShortcuts();

// The shown, pressable button that `action`'s key presses now; null when none.
const Button* shortcutButton(const CanvasFrame& frame, ClientAction action);
// The shortcut that presses `button`, if one does.
const CanvasShortcut* shortcutOf(const Button& button);
// A shown, drawn, pressable button outside the HUD: a dialog the player must be able to click.
bool dialogShown(const CanvasFrame& frame);
// The HUD shortcut whose key cap `item`'s button shows at its lower right corner, or null: a
// pressable HUD button whose corner nothing drawn over it covers (a page or a panel open over
// the HUD hides the caps of the buttons beneath it, as it hides the buttons).
const CanvasShortcut* hudCapOf(const CanvasFrame& frame, const CanvasItem& item);

}  // namespace sl::client
