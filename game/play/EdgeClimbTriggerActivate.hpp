#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/physics/Collider.hpp"

namespace game {

// A switch-on trigger: any body entering its trigger volume enables triggerToActivate, for good.
class EdgeClimbTriggerActivate : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "EdgeClimbTriggerActivate";

    sl::Ref<sl::BoxCollider> triggerToActivate;

    static void describe(sl::TypeTable<EdgeClimbTriggerActivate>& t) {
        t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate, sl::kRequired);
    }

protected:
    void onTriggerEnter(sl::GameObject& /*other*/) override {
        if (sl::BoxCollider* c = triggerToActivate.get()) c->setEnabled(true);
    }
};

}  // namespace game
