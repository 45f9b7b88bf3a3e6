/*
 * Runs the layout editor's reset dialog: asking shows it, and either answer hides it, but only a
 * yes deletes the stored layout and moves the handles' controls back.
 */
#include "game/controls_layout/LayoutReset.hpp"

#include "game/controls_layout/LayoutHandle.hpp"
#include "game/controls_layout/LayoutPlacement.hpp"
#include "runtime/platform/Log.hpp"

namespace game {

namespace {
// Walks the whole subtree, the given object included, so handles may sit at any depth. One cast
// finds them all, since every handle type is the same C++ class.
void restoreHandles(sl::GameObject& object) {
    for (const auto& c : object.components())
        if (auto* handle = dynamic_cast<LayoutHandle*>(c.get())) handle->restoreScenePosition();
    for (const auto& child : object.children()) restoreHandles(*child);
}
}  // namespace

void LayoutReset::describe(sl::TypeTable<LayoutReset>& t) {
    t.field("confirmation", &LayoutReset::confirmation, sl::kRequired);
    t.field("handles", &LayoutReset::handles, sl::kRequired);
    t.operation("AskResetLayout", &LayoutReset::AskResetLayout);
    t.operation("ResetLayout", &LayoutReset::ResetLayout);
    t.operation("CancelResetLayout", &LayoutReset::CancelResetLayout);
}

void LayoutReset::AskResetLayout() {
    sl::setActive(confirmation, true);
}

void LayoutReset::ResetLayout() {
    // The keys go first because each handle reapplies its stored place every frame; with the flag
    // still "true", the next frame would undo the restore below. Deleting alone is not enough
    // either, as a missing flag leaves the control where it is.
    deleteLayoutKeys(store());
    if (sl::GameObject* h = handles.get()) restoreHandles(*h);
    sl::setActive(confirmation, false);
    log().info("The touch-control layout is reset");
}

void LayoutReset::CancelResetLayout() {
    sl::setActive(confirmation, false);
}

}  // namespace game
