#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"

namespace game {

// Puts its object at (target x, target y × height, target z) every frame; height is a factor.
class SmoothFollowTarget : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "SmoothFollowTarget";

    sl::Ref<sl::GameObject> target;
    float height = 1.0f;

    static void describe(sl::TypeTable<SmoothFollowTarget>& t) {
        t.field("target", &SmoothFollowTarget::target);
        t.field("height", &SmoothFollowTarget::height);
    }

protected:
    void onFrame() override {
        if (sl::GameObject* t = target.get()) {
            glm::vec3 p = t->transform().worldPosition();
            p.y *= height;
            gameObject().transform().setWorldPosition(p);
        }
    }
};

}  // namespace game
