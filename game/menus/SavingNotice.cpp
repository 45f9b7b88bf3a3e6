/*
 * Copies the store's saving notice into a Text by polling, so nothing has to signal a change.
 */
#include "game/menus/SavingNotice.hpp"

#include "runtime/core/TypeTable.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Text.hpp"

namespace game {

void SavingNotice::onFrame() {
    // Looked up anew each frame; an object without a Text is skipped.
    sl::Text* text = gameObject().getComponent<sl::Text>();
    if (text == nullptr) return;
    const std::string_view notice = store().savingNotice();
    if (text->text != notice) text->text.assign(notice);
}

void SavingNotice::describe(sl::TypeTable<SavingNotice>& /*t*/) {}

}  // namespace game
