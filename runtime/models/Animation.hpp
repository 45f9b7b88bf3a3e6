#pragma once

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"

namespace sl {

enum class WrapMode { Once, Loop, PingPong };
template <>
struct EnumNames<WrapMode> {
    static constexpr std::array<std::string_view, 3> names{"once", "loop", "pingpong"};
};

// Legacy animation: one named clip played with a wrap mode.
class Animation : public Component {
public:
    static constexpr std::string_view kTypeName = "Animation";
    std::string clip;
    WrapMode wrapMode = WrapMode::Once;
    bool playAutomatically = true;

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    static void describe(TypeTable<Animation>& t) {
        t.field("clip", &Animation::clip);
        t.field("wrapMode", &Animation::wrapMode);
        t.field("playAutomatically", &Animation::playAutomatically);
        t.operation("Play", &Animation::Play);
        t.operation("Stop", &Animation::Stop);
    }

protected:
    void onEnable() override {
        if (playAutomatically) Play();
    }

private:
    bool playing_ = false;
};

// An animator: a controller that animates while enabled, with inverse-kinematics weights and
// targets. While IK is on, the object's components get onIkPass each frame.
class Animator : public Component {
public:
    static constexpr std::string_view kTypeName = "Animator";
    std::string controller;
    bool ikActive = false;
    float lookAtWeight = 0.0f;
    glm::vec3 lookAtPosition{0.0f};
    float handWeight = 0.0f;  // the left hand's position weight
    glm::vec3 handPosition{0.0f};
    float handRotationWeight = 0.0f;
    glm::quat handRotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void describe(TypeTable<Animator>& t) {
        t.field("controller", &Animator::controller);
        t.field("ikActive", &Animator::ikActive);
        t.field("lookAtWeight", &Animator::lookAtWeight);
        t.field("handWeight", &Animator::handWeight);
        t.field("handRotationWeight", &Animator::handRotationWeight);
    }

protected:
    void onEnable() override { gameObject().setIkActive(ikActive); }
    void onDisable() override { gameObject().setIkActive(false); }
};

}  // namespace sl
