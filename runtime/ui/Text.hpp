#pragma once

#include <array>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "runtime/core/Component.hpp"

namespace sl {

enum class TextAlignment { Left, Center, Right };
template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::string_view, 3> names{"left", "center", "right"};
};

// A line or block of text drawn in its object's rectangle.
class Text : public Component {
public:
    static constexpr std::string_view kTypeName = "Text";
    std::string text;
    int fontSize = 24;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlignment alignment = TextAlignment::Center;
    bool raycastTarget = true;  // pointers hit it; false lets them through to what is below

    static void describe(TypeTable<Text>& t) {
        t.field("text", &Text::text);
        t.field("fontSize", &Text::fontSize);
        t.field("color", &Text::color);
        t.field("alignment", &Text::alignment);
        t.field("raycastTarget", &Text::raycastTarget);
    }
};

}  // namespace sl
