#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"

namespace game {

// Tells the player when progress is not being saved: every frame it shows the settings
// store's notice (a full disk, a store that could not be opened) in the Text of its object,
// and an empty text while saving works. Writes the text only when the notice changes.
class SavingNotice : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "SavingNotice";

    static void describe(sl::TypeTable<SavingNotice>& t);

protected:
    void onFrame() override;
};

}  // namespace game
