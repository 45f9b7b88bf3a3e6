#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"

namespace game {

// The layout editor's "Reset layout" button, behind a confirmation: confirming deletes the 44
// layout keys and no other key, and puts every handle under `handles` back where the scene put
// it. The level's controls go back on its next load.
class LayoutReset : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "LayoutReset";

    sl::Ref<sl::GameObject> confirmation;  // editor-set: the "are you sure" dialog
    sl::Ref<sl::GameObject> handles;       // editor-set: holds the editor's handles

    void AskResetLayout();     // shows the confirmation
    void ResetLayout();        // the confirmation's yes
    void CancelResetLayout();  // the confirmation's no

    static void describe(sl::TypeTable<LayoutReset>& t);
};

}  // namespace game
