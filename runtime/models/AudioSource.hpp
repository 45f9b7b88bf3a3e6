#pragma once

#include "runtime/core/Component.hpp"

namespace sl {

// A sound emitter. Headless it only keeps count of what would be heard; the client plays it.
// Nothing is heard while the runtime's audio is paused.
class AudioSource : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";
    AudioClip clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play() {
        playing_ = true;
        ++plays_;
    }
    void PlayOneShot(const AudioClip& c) {
        lastOneShot_ = c;
        ++plays_;
    }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int plays() const { return plays_; }  // Play and PlayOneShot calls so far
    const AudioClip& lastOneShot() const { return lastOneShot_; }

    static void describe(TypeTable<AudioSource>& t) {
        t.field("clip", &AudioSource::clip);
        t.field("volume", &AudioSource::volume);
        t.field("loop", &AudioSource::loop);
        t.field("playOnAwake", &AudioSource::playOnAwake);
        // How often it was started; a scene or a script may set it back to count afresh.
        t.field<int>(
            "plays", [](const AudioSource& a) { return a.plays_; },
            [](AudioSource& a, int n) { a.plays_ = n; });
        t.operation("Play", &AudioSource::Play);
        t.operation("Stop", &AudioSource::Stop);
    }

protected:
    void onEnable() override {
        if (playOnAwake) Play();
    }

private:
    bool playing_ = false;
    int plays_ = 0;
    AudioClip lastOneShot_;
};

}  // namespace sl
