#pragma once

#include <glm/vec4.hpp>
#include <string_view>

#include "runtime/core/Component.hpp"

namespace sl {

// A filled rectangle, optionally showing a picture.
class Image : public Component {
public:
    static constexpr std::string_view kTypeName = "Image";
    Sprite sprite;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;  // pointers hit it; false lets them through to what is below

    static void describe(TypeTable<Image>& t) {
        t.field("sprite", &Image::sprite);
        t.field("color", &Image::color);
        t.field("raycastTarget", &Image::raycastTarget);
    }
};

}  // namespace sl
