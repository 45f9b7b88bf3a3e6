#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/input/PointerHandlers.hpp"

namespace sl {

// A pressable button with one binding: an operation on the target object, with an optional
// argument. `argumentKind` is "" (none), "int", "float", "bool" or "string"; `argument` holds
// the value as text. Instead of `target`, `targetName` names an active object found when the
// button is pressed (objects that survive scene loads first): the way to reach a keep-first
// single instance whose copy in this scene destroys itself.
//
// A pointer clicks it (pressed and released over it without dragging, PointerHandlers.hpp)
// as a player does; a script's `click` calls click() at once.
class Button : public Component, public PointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "Button";
    bool interactable = true;
    Ref<GameObject> target;
    std::string targetName;
    std::string operation;
    std::string argumentKind;
    std::string argument;

    // A player's press: ignored unless the button is enabled, interactable and shown.
    // Returns whether the binding ran.
    bool click();
    void onPointerClick(const PointerEvent& /*event*/) override { (void)click(); }
    // The bound argument as a value (none when argumentKind is empty); nullopt when the text
    // does not read as that kind.
    std::optional<Value> boundArgument() const;

    static void describe(TypeTable<Button>& t) {
        t.field("interactable", &Button::interactable);
        t.field("target", &Button::target);
        t.field("targetName", &Button::targetName);
        t.field("operation", &Button::operation);
        t.field("argumentKind", &Button::argumentKind);
        t.field("argument", &Button::argument);
        t.validate([](const Button& b) { return b.bindingProblem(); });
    }
    // "" when the binding can run: a target with a component that has the operation for the
    // bound argument (for a target by name: some component type has it); otherwise what is
    // wrong. A button without target and operation is fine.
    std::string bindingProblem() const;
};

}  // namespace sl
