#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>

#include "runtime/core/Component.hpp"

namespace sl {

// The screen-overlay canvas: its children are drawn in pixels, origin at the bottom left.
class Canvas : public Component {
public:
    static constexpr std::string_view kTypeName = "Canvas";
    glm::vec2 size{1280.0f, 720.0f};  // reference size in pixels
    int sortOrder = 0;                // higher canvases draw on top

    static void describe(TypeTable<Canvas>& t) {
        t.field("size", &Canvas::size);
        t.field("sortOrder", &Canvas::sortOrder);
    }
};

// A rectangle of the canvas. Its object's position is the pivot point in pixels (relative to
// the parent); `pivot` says where that point lies inside the rectangle (0..1 on each axis).
class RectTransform : public Component {
public:
    static constexpr std::string_view kTypeName = "RectTransform";
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};

    static void describe(TypeTable<RectTransform>& t) {
        t.field("size", &RectTransform::size);
        t.field("pivot", &RectTransform::pivot);
    }
};

// A line or block of text.
class Text : public Component {
public:
    static constexpr std::string_view kTypeName = "Text";
    std::string text;
    int fontSize = 24;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string alignment = "center";  // "left", "center" or "right"

    static void describe(TypeTable<Text>& t) {
        t.field("text", &Text::text);
        t.field("fontSize", &Text::fontSize);
        t.field("color", &Text::color);
        t.field("alignment", &Text::alignment);
    }
};

// A filled rectangle, optionally showing a picture.
class Image : public Component {
public:
    static constexpr std::string_view kTypeName = "Image";
    Sprite sprite;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};

    static void describe(TypeTable<Image>& t) {
        t.field("sprite", &Image::sprite);
        t.field("color", &Image::color);
    }
};

// A pressable button with one binding: an operation on the target object, with an optional
// argument. `argumentKind` is "" (none), "int", "float", "bool" or "string"; `argument` holds
// the value as text. Instead of `target`, `targetName` names an active object found when the
// button is pressed (objects that survive scene loads first): the way to reach a keep-first
// single instance whose copy in this scene destroys itself.
class Button : public Component {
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
