/*
 * Turns drags into a stored place for one control and reapplies that place every frame. onDrag()
 * writes what SetKey() later reads, while restoreScenePosition() uses the position remembered in
 * onCreate(), before either has moved anything.
 */
#include "game/controls_layout/LayoutHandle.hpp"

#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"

namespace game {

std::string LayoutHandle::typeName(const keys::LayoutKeys& row) {
    return std::string(row.handle) + "_Drag";
}

void LayoutHandle::describe(sl::TypeTable<LayoutHandle>& t, const keys::LayoutKeys& row) {
    t.field(std::string(row.handle), &LayoutHandle::control, sl::kRequired);
    t.field("ButtonPosition", &LayoutHandle::ButtonPosition);
    t.operation("SetKey", &LayoutHandle::SetKey);
}

void LayoutHandle::onCreate() {
    if (sl::GameObject* c = control.get()) placement_.rememberScenePosition(*c);
}

void LayoutHandle::onDrag(const sl::PointerEvent& /*event*/) {
    const glm::vec2 pointer = runtime().input().pointer();
    gameObject().transform().setWorldPosition(glm::vec3(pointer.x, pointer.y, 0.0f));
    sl::GameObject* c = control.get();
    if (!c) return;
    // Read only after the handle has moved, so a control parented under the handle is stored at
    // its new place, including its offset from the pointer.
    ButtonPosition = c->transform().worldPosition();
    placement_.store(store(), ButtonPosition);
}

void LayoutHandle::SetKey() {
    if (sl::GameObject* c = control.get()) placement_.apply(*c, store(), log(), ButtonPosition);
}

void LayoutHandle::restoreScenePosition() {
    if (sl::GameObject* c = control.get()) placement_.restoreScenePosition(*c);
}

}  // namespace game
