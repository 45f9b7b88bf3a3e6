/*
 * Keeps one playing flag per particle effect, which play and stop set across an object and, by
 * default, its whole subtree. The scripted operations take no argument, so they use that default
 * and reach the children too.
 */
#pragma once

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"

namespace sl {

// A particle effect. Play and Stop reach the particle systems of the children too when asked.
class ParticleSystem : public Component {
public:
    static constexpr std::string_view kTypeName = "ParticleSystem";
    bool playOnAwake = true;
    glm::vec4 color{1.0f};

    void play(bool withChildren = true) { setPlaying(gameObject(), true, withChildren); }
    void stop(bool withChildren = true) { setPlaying(gameObject(), false, withChildren); }
    void Play() { play(); }
    void Stop() { stop(); }
    bool isPlaying() const { return playing_; }

    static void describe(TypeTable<ParticleSystem>& t) {
        t.field("playOnAwake", &ParticleSystem::playOnAwake);
        t.field("color", &ParticleSystem::color);
        t.operation("Play", &ParticleSystem::Play);
        t.operation("Stop", &ParticleSystem::Stop);
    }

protected:
    void onEnable() override {
        // Only this system's own flag is set here; the children start through their own onEnable.
        if (playOnAwake) playing_ = true;
    }

private:
    // Sets each particle system on the object, not just the caller, then recurses depth first;
    // without children it stops at this object.
    static void setPlaying(GameObject& o, bool playing, bool withChildren) {
        for (const auto& c : o.components())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) p->playing_ = playing;
        if (withChildren)
            for (const auto& k : o.children()) setPlaying(*k, playing, true);
    }
    bool playing_ = false;
};

}  // namespace sl
