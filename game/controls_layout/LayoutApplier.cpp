/*
 * Keeps one control at its stored place through LayoutPlacement. The scene position is remembered
 * at creation, before the first GetKey() can move the control, so the fallback for unusable
 * coordinates is the scene's own place.
 */
#include "game/controls_layout/LayoutApplier.hpp"

namespace game {

std::string LayoutApplier::typeName(const keys::LayoutKeys& row) {
    return std::string(row.handle) + "_Drop";
}

void LayoutApplier::describe(sl::TypeTable<LayoutApplier>& t, const keys::LayoutKeys& row) {
    t.field(std::string(row.handle), &LayoutApplier::control, sl::kRequired);
    t.field("ButtonPosition", &LayoutApplier::ButtonPosition);
    t.operation("GetKey", &LayoutApplier::GetKey);
}

void LayoutApplier::onCreate() {
    if (sl::GameObject* c = control.get()) placement_.rememberScenePosition(*c);
}

void LayoutApplier::GetKey() {
    if (sl::GameObject* c = control.get()) placement_.apply(*c, store(), log(), ButtonPosition);
}

}  // namespace game
