#pragma once

#include <string>
#include <string_view>

#include "runtime/core/Component.hpp"

namespace sl {

class Text;

// A hint worded for the way the player plays: its Text (on its object, else the first below
// it) shows its scene text (the touch wording) by touch and `desktopText` with mouse and keyboard
// (Input::mouseAndKeyboard), following the mode frame by frame. The text is written only when the
// mode changes. An empty `desktopText` keeps the touch wording in both modes.
class InputHint : public Component {
public:
    static constexpr std::string_view kTypeName = "InputHint";
    std::string desktopText;

    static void describe(TypeTable<InputHint>& t);

protected:
    void onCreate() override;
    void onEnable() override { show(); }
    void onFrame() override { show(); }

private:
    void show();

    std::string touchText_;  // the Text's own wording, taken when the hint is created
    bool desktopShown_ = false;
};

}  // namespace sl
