/*
 * Checks the anchors of a rectangle and words the first problem found.
 */
#include "runtime/ui/RectTransform.hpp"

#include <fmt/format.h>

namespace sl {

std::string RectTransform::settingsProblem() const {
    // Stated as what must hold, so NaN, which fails both comparisons, is rejected too.
    auto fraction = [](float v) { return v >= 0.0f && v <= 1.0f; };
    if (!fraction(anchorMin.x) || !fraction(anchorMin.y) || !fraction(anchorMax.x) ||
        !fraction(anchorMax.y))
        return fmt::format("anchors must lie in [0, 1], not [{}, {}]-[{}, {}]", anchorMin.x,
                           anchorMin.y, anchorMax.x, anchorMax.y);
    // Equal anchors pass: they are how a rectangle keeps its size.
    if (anchorMin.x > anchorMax.x || anchorMin.y > anchorMax.y)
        return fmt::format("anchorMin [{}, {}] lies above anchorMax [{}, {}]", anchorMin.x,
                           anchorMin.y, anchorMax.x, anchorMax.y);
    return {};
}

}  // namespace sl
