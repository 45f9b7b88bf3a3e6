#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/models/Camera.hpp"

namespace game {

class changecamerafar;

// changecamerafar's class-wide field.
struct ChangeCameraFarShared {
    sl::Ref<changecamerafar> instance;  // the last one created
};

// The level camera's view distance: on its first frame sets playercamera's far plane to far.
class changecamerafar : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "changecamerafar";

    sl::Ref<sl::Camera> playercamera;
    float far = 1000.0f;

    static void describe(sl::TypeTable<changecamerafar>& t) {
        t.field("playercamera", &changecamerafar::playercamera, sl::kRequired);
        t.field("far", &changecamerafar::far);
        t.classField("instance", &ChangeCameraFarShared::instance);
    }

protected:
    void onCreate() override;
    void onFirstFrame() override {
        if (sl::Camera* c = playercamera.get()) c->farClipPlane = far;
    }
};

}  // namespace game
