#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/models/Animation.hpp"

namespace game {

// Puts a character's left hand on leftHandObj in the animator's IK pass. Switched off, it sets
// the hand's position and rotation weights and the look-at weight to 0, so the animation moves
// the hand again; switched on without leftHandObj it changes nothing.
class IK : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "IK";

    sl::Ref<sl::Animator> animator;  // the object's own, found on the first frame
    bool ikActive = false;
    sl::Ref<sl::GameObject> leftHandObj;

    static void describe(sl::TypeTable<IK>& t) {
        t.field("ikActive", &IK::ikActive);
        t.field("leftHandObj", &IK::leftHandObj);
    }

protected:
    void onFirstFrame() override { animator = getComponent<sl::Animator>(); }
    void onIkPass() override;
};

}  // namespace game
