/*
 * Converts a screen size into a canvas scale and extent, and finds the canvas governing an object.
 * Invalid settings scale by 1, which keeps the divisions and logarithms off zero or negative
 * reference sizes.
 */
#include "runtime/ui/Canvas.hpp"

#include <fmt/format.h>

#include <cmath>

#include "runtime/core/GameObject.hpp"

namespace sl {

namespace {
bool known(glm::vec2 screen) {
    return screen.x > 0.0f && screen.y > 0.0f && std::isfinite(screen.x) && std::isfinite(screen.y);
}
}  // namespace

float Canvas::scaleFactor(glm::vec2 screen) const {
    if (!known(screen) || !settingsProblem().empty()) return 1.0f;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return 1.0f;
    // A blend in log space: halfway between a canvas twice as wide and one as high scales by
    // sqrt(2), not 1.5, so neither direction is favoured.
    const float logWidth = std::log2(screen.x / size.x);
    const float logHeight = std::log2(screen.y / size.y);
    // For size 1280x720 on a 2560x720 screen the logs are 1 and 0, so matchWidthOrHeight 0.25
    // gives 2^0.75, about 1.68.
    return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
}

glm::vec2 Canvas::sizeOn(glm::vec2 screen) const {
    if (!known(screen)) return size;
    return screen / scaleFactor(screen);
}

const Canvas* layoutCanvasOf(const GameObject& object) {
    const Canvas* found = nullptr;
    // Runs on to the root without stopping at a match, so an outer canvas replaces a nested one.
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

std::string Canvas::settingsProblem() const {
    // The negated comparison also rejects NaN.
    if (!(size.x > 0.0f && size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return fmt::format("size must be positive, not [{}, {}]", size.x, size.y);
    if (!(matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f))
        return fmt::format("matchWidthOrHeight must lie in [0, 1], not {}", matchWidthOrHeight);
    return {};
}

}  // namespace sl
