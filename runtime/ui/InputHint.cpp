#include "runtime/ui/InputHint.hpp"

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/ui/Text.hpp"

namespace sl {

void InputHint::describe(TypeTable<InputHint>& t) {
    t.field("desktopText", &InputHint::desktopText);
}

void InputHint::onCreate() {
    if (const Text* text = gameObject().getComponentInChildren<Text>(true)) touchText_ = text->text;
}

void InputHint::show() {
    const bool desktop = runtime().input().mouseAndKeyboard() && !desktopText.empty();
    if (desktop == desktopShown_) return;
    Text* text = gameObject().getComponentInChildren<Text>(true);
    if (!text) return;
    desktopShown_ = desktop;
    text->text = desktop ? desktopText : touchText_;
}

}  // namespace sl
