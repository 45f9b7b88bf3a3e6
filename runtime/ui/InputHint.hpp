#pragma once

#include <string>
#include <string_view>

#include "runtime/core/Component.hpp"

namespace sl {

class KeyNames;
class Text;

// A hint worded for the way the player plays: its Text (on its object, else the first below
// it) shows its scene text (the touch wording) by touch and `desktopText` with mouse and keyboard
// (Input::mouseAndKeyboard), following the mode frame by frame. An empty `desktopText` keeps the
// touch wording in both modes.
//
// A desktopText names an action's key by the action's id (KeyNames.hpp): in
// "Press {key:healthPack} to use a health pack" the placeholder reads as the key the player has
// bound to that action (Input::keyNames), or as its default key without a front end that binds
// keys. The text is written only when the mode changes or, while the desktop wording is shown,
// when the key names change.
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
    const KeyNames* names_ = nullptr;  // the key names the desktop wording was written with
    unsigned namesRevision_ = 0;       // and their revision then
};

// The problem with the key placeholders of `text`, "" when there is none: every '{' opens a
// placeholder "{key:<action id>}" of an installed action, and no '}' stands outside one.
std::string keyTextProblem(std::string_view text);
// `text` with each placeholder replaced by the name of its action's key: the one `names` gives,
// else the default key's. A malformed placeholder is kept as written.
std::string withKeyNames(std::string_view text, const KeyNames* names);

}  // namespace sl
