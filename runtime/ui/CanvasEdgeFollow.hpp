#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "runtime/core/Component.hpp"

namespace sl {

// Keeps a canvas object at its scene place moved by a share of what its canvas grew (or
// shrank) from the reference size on this screen: `follow` (1, 0) keeps its distance to the
// right edge, (0.5, 1) to the middle of the top edge, (0, 0) leaves it where the scene put it.
//
// Unlike a rectangle's anchors (RectTransform.hpp), which leave the object and move only its
// rectangle, this moves the object itself, on its first frame and every frame after, so its
// world position stays the pivot of what is drawn. That is the form for objects whose world
// position means something on its own, such as a touch control that a stored layout places:
// a component listed after this one on the same object runs after it in every frame and may
// put the object elsewhere, and its place then stands for that frame.
class CanvasEdgeFollow : public Component {
public:
    static constexpr std::string_view kTypeName = "CanvasEdgeFollow";
    glm::vec2 follow{0.0f, 0.0f};

    // The place the scene gave (the local position when the component was created).
    const glm::vec3& scenePosition() const { return scene_; }

    static void describe(TypeTable<CanvasEdgeFollow>& t);

protected:
    void onCreate() override;
    void onFirstFrame() override { place(); }
    void onFrame() override { place(); }

private:
    void place();

    glm::vec3 scene_{0.0f};
};

}  // namespace sl
