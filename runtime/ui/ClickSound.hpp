#pragma once

#include <string_view>

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/input/PointerHandlers.hpp"
#include "runtime/models/AudioSource.hpp"
#include "runtime/ui/Button.hpp"

namespace sl {

// The sound of a press, beside a Button whose one binding is taken by what the press does: when
// a pointer clicks the object, the audio source on `target` plays `clip` once over whatever it
// plays (or, with no clip, starts its own). A button on the same object that ignores the press
// (disabled, not interactable, not shown) makes no sound either.
class ClickSound : public Component, public PointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "ClickSound";
    Ref<GameObject> target;
    AudioClip clip;

    // Listed before the Button on its object, so it sounds before the press changes the screen.
    void onPointerClick(const PointerEvent& /*event*/) override {
        if (const Button* button = getComponent<Button>())
            if (!button->isActiveAndEnabled() || !button->interactable) return;
        GameObject* t = target.get();
        AudioSource* source = t ? t->getComponent<AudioSource>() : nullptr;
        if (!source) return;
        if (clip.name.empty())
            source->Play();
        else
            source->PlayOneShot(clip);
    }

    static void describe(TypeTable<ClickSound>& t) {
        t.field("target", &ClickSound::target, kRequired);
        t.field("clip", &ClickSound::clip);
    }
};

}  // namespace sl
