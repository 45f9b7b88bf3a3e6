#pragma once

#include <string_view>

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/models/AudioSource.hpp"

namespace game {

// Interface sounds, bound to buttons: each handler plays its clip once through the object's
// audio source, over whatever it is playing.
class SoundManager : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "SoundManager";

    sl::AudioClip pickupSound;
    sl::AudioClip inventoryOpenSound;
    sl::AudioClip clickSound;
    sl::Ref<sl::AudioSource> source;  // the object's own, found on the first frame

    void Pickup() { play(pickupSound); }
    void InventoryOpen() { play(inventoryOpenSound); }
    void Click() { play(clickSound); }

    static void describe(sl::TypeTable<SoundManager>& t) {
        t.field("pickupSound", &SoundManager::pickupSound);
        t.field("inventoryOpenSound", &SoundManager::inventoryOpenSound);
        t.field("clickSound", &SoundManager::clickSound);
        t.operation("Pickup", &SoundManager::Pickup);
        t.operation("InventoryOpen", &SoundManager::InventoryOpen);
        t.operation("Click", &SoundManager::Click);
    }

protected:
    void onFirstFrame() override { source = getComponent<sl::AudioSource>(); }

private:
    void play(const sl::AudioClip& clip) {
        if (!source) source = getComponent<sl::AudioSource>();
        if (sl::AudioSource* s = source.get()) s->PlayOneShot(clip);
    }
};

}  // namespace game
