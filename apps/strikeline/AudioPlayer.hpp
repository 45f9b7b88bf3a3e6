#pragma once

#include <SDL_audio.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "apps/strikeline/SoundBank.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class Log;
class Runtime;
}  // namespace sl

namespace sl::client {

// Plays the synthesized effects through SDL audio. Each frame, update() looks at the
// runtime's audio sources: every Play or PlayOneShot since the last look sounds its clip's
// effect once, at the source's volume (several plays of one source within a frame sound once,
// as the last clip asked for). While the runtime's audio is paused nothing new starts
// and what plays is held. Without an audio device it stays silent (logged once).
class AudioPlayer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr std::size_t kVoices = 24;

    // REQUIRES: SDL's audio subsystem is initialised, and `log` outlives the player.
    explicit AudioPlayer(Log& log);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void update(const Runtime& runtime);
    void play(Sound sound, float volume);
    // Every effect started from now on plays at this share (0..1) of its own volume.
    void setVolume(float volume) { masterVolume_ = volume; }
    bool open() const { return device_ != 0; }
    int started() const { return started_; }  // effects started so far

private:
    struct Voice {
        const std::vector<float>* samples = nullptr;  // null: free
        std::size_t position = 0;
        float volume = 0.0f;
    };
    struct Seen {
        int plays = 0;
        bool playing = false;
        std::uint64_t frame = 0;  // last frame the source was seen
    };
    static void callback(void* self, Uint8* stream, int bytes);
    void mix(float* out, int samples);

    SDL_AudioDeviceID device_ = 0;
    float masterVolume_ = 1.0f;
    std::array<std::vector<float>, kSoundCount> bank_;
    std::array<Voice, kVoices> voices_{};  // shared with the audio thread under the device lock
    std::unordered_map<InstanceId, Seen> seen_;
    bool paused_ = false;
    int started_ = 0;
};

}  // namespace sl::client
