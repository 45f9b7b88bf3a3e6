#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "game/controls_layout/LayoutPlacement.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/input/PointerHandlers.hpp"

namespace game {

// A draggable handle of the layout editor, one type per touch control ("Fire_Drag" …
// "Gernade_Drag", one per row of keys::kLayout), each with a control field named after its
// control. Every drag step puts the handle's pivot under the pointer (z = 0), then stores the
// flag and the control object's world position. On its first frame and every frame after, the
// stored place is applied to the control object (LayoutPlacement). A touch that never becomes
// a drag stores nothing.
class LayoutHandle : public sl::Component, public sl::DragHandler {
public:
    static constexpr const auto& kRows = keys::kLayout;

    explicit LayoutHandle(const keys::LayoutKeys& keys) : placement_(keys) {}

    sl::Ref<sl::GameObject> control;  // editor-set; the field is named after the control
    glm::vec3 ButtonPosition{0.0f};   // the last position read or stored

    const keys::LayoutKeys& keys() const { return placement_.keys(); }

    void onDrag(const sl::PointerEvent& event) override;
    // Applies the stored place to the control object (every frame).
    void SetKey();
    // Puts the control object back where the scene put it (after the layout was reset).
    void restoreScenePosition();

    static std::string typeName(const keys::LayoutKeys& row);
    static void describe(sl::TypeTable<LayoutHandle>& t, const keys::LayoutKeys& row);

protected:
    void onCreate() override;
    void onFirstFrame() override { SetKey(); }
    void onFrame() override { SetKey(); }

private:
    LayoutPlacement placement_;
};

}  // namespace game
