#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Routine.hpp"

namespace game {

class textoffscript;

// textoffscript's class-wide field.
struct TextOffScriptShared {
    sl::Ref<textoffscript> instance;  // the last one created
};

// The level's opening text: hidden 0.8 s of scaled time after the component's first frame.
class textoffscript : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "textoffscript";
    static constexpr float kShownFor = 0.8f;

    sl::Ref<sl::GameObject> txt;

    static void describe(sl::TypeTable<textoffscript>& t);

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    sl::Routine txtoff();
};

}  // namespace game
