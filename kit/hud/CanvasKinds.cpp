/*
 * Classifies a canvas object by the components it carries and finds the picture that identifies
 * it. The tests in canvasKindOf run in order and the first match wins, so an object with both a
 * button and an image is a "button". Both functions only read the object and keep nothing between
 * calls.
 */
#include "kit/hud/CanvasKinds.hpp"

#include "kit/controls/TouchButton.hpp"
#include "kit/controls/TouchJoystick.hpp"
#include "kit/minimap/Minimap.hpp"
#include "runtime/core/EnumNames.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/CanvasKind.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/Text.hpp"

namespace kit {

namespace {

std::string_view roleName(const sl::CanvasKind& kind) {
    // The role's number is the index, so the name table must follow the order of the enum's
    // values.
    return sl::EnumNames<sl::CanvasRole>::names[static_cast<std::size_t>(kind.role)];
}

bool holdsShownOthers(const sl::GameObject& o) {
    for (const auto& child : o.children())
        if (child->activeInHierarchy()) return true;
    return false;
}

}  // namespace

std::string_view canvasKindOf(const sl::GameObject& o) {
    if (o.getComponent<TouchButton>() || o.getComponent<TouchJoystick>()) return "control";
    if (o.getComponent<Minimap>()) return "minimap";
    if (const auto* kind = o.getComponent<sl::CanvasKind>()) return roleName(*kind);
    if (o.getComponent<sl::Button>()) return "button";
    // The words of a hint are the hint too.
    if (const sl::GameObject* up = o.parent())
        if (const auto* kind = up->getComponent<sl::CanvasKind>();
            kind && kind->role == sl::CanvasRole::Hint)
            return "hint";
    if (o.getComponent<sl::Text>()) return "text";
    if (o.getComponent<sl::Image>()) return holdsShownOthers(o) ? "panel" : "image";
    return "";
}

std::string_view canvasIconOf(const sl::GameObject& o) {
    const auto* image = o.getComponent<sl::Image>();
    // The view points into the image's own sprite name and is good only while that name stays
    // unchanged.
    return image ? std::string_view(image->sprite.name) : std::string_view();
}

}  // namespace kit
