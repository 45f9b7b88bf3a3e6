#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/ui/Text.hpp"

namespace game {

// Keyboard shortcuts of a level: T reloads the active scene, F1 shows or hides the help text.
// Every frame the help text is enabled exactly when showHelp is set.
class GameManagerDemo : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "GameManagerDemo";

    sl::Ref<sl::Text> help;
    bool showHelp = true;

    static void describe(sl::TypeTable<GameManagerDemo>& t);

protected:
    void onFrame() override;
};

}  // namespace game
