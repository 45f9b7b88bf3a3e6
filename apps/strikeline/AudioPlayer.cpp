/*
 * Turns play counts on the runtime's audio sources into mixed sound. Two threads meet here:
 * update() and play() run on the caller's side, while SDL's audio thread pulls samples through
 * callback() into mix(). They share the voices, which play() changes only under the device lock,
 * the same lock SDL holds around the callback. The bank is filled before the device opens and not
 * written again, so voices can point straight into it.
 */
#include "apps/strikeline/AudioPlayer.hpp"

#include <algorithm>
#include <string>

#include "runtime/core/Runtime.hpp"
#include "runtime/models/AudioSource.hpp"
#include "runtime/platform/Log.hpp"

namespace sl::client {

AudioPlayer::AudioPlayer(Log& log) {
    for (std::size_t i = 0; i < kSoundCount; ++i)
        bank_[i] = synthesize(static_cast<Sound>(i), kSampleRate);
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &AudioPlayer::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no allowed changes (the last 0) SDL converts to whatever the hardware takes, so mix()
    // can count on mono floats at kSampleRate and `have` needs no look.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log.write(std::string("Sound: no audio device (") + SDL_GetError() + "); playing silent");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioPlayer::~AudioPlayer() {
    // Closing waits for a running callback to end, so it must come before the voices and the bank
    // are destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioPlayer::callback(void* self, Uint8* stream, int bytes) {
    static_cast<AudioPlayer*>(self)->mix(reinterpret_cast<float*>(stream),
                                         bytes / static_cast<int>(sizeof(float)));
}

void AudioPlayer::mix(float* out, int samples) {
    std::fill(out, out + samples, 0.0f);
    for (Voice& v : voices_) {
        if (!v.samples) continue;
        // A voice adds no more than is left of its effect: 1300 samples in buffers of 512 go out
        // as 512, 512 and 276, and the last round frees the voice.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(samples),
                                                    v.samples->size() - v.position);
        for (std::size_t i = 0; i < n; ++i) out[i] += (*v.samples)[v.position + i] * v.volume;
        v.position += n;
        if (v.position >= v.samples->size()) v.samples = nullptr;
    }
    for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioPlayer::play(Sound sound, float volume) {
    ++started_;
    if (device_ == 0 || paused_) return;
    SDL_LockAudioDevice(device_);
    // A free voice, or else the one furthest along.
    Voice* slot = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.samples) {
            slot = &v;
            break;
        }
        if (v.position > slot->position) slot = &v;
    }
    *slot = Voice{&bank_[static_cast<std::size_t>(sound)], 0,
                  std::clamp(volume * masterVolume_, 0.0f, 1.0f) * 0.7f};
    SDL_UnlockAudioDevice(device_);
}

void AudioPlayer::update(const Runtime& runtime) {
    const bool paused = runtime.audioPaused();
    if (paused != paused_) {
        paused_ = paused;
        if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }
    const std::uint64_t frame = runtime.time().frameCount;
    for (const Component* c : runtime.components()) {
        const auto* source = dynamic_cast<const AudioSource*>(c);
        if (!source) continue;
        Seen& seen = seen_[source->instanceId()];
        const int plays = source->plays();
        // A rise from 3 to 5 plays still sounds once, since only the comparison counts, not the
        // difference.
        if (plays > seen.plays && source->isActiveAndEnabled() && !paused) {
            // Play() starts the source's own clip; PlayOneShot leaves the source as it was.
            const bool started = source->isPlaying() && !seen.playing;
            const std::string& clip = started || source->lastOneShot().name.empty()
                                          ? source->clip.name
                                          : source->lastOneShot().name;
            if (const std::optional<Sound> sound = soundFor(clip)) play(*sound, source->volume);
        }
        // Noted even while paused or disabled, so plays from such a time are dropped instead of
        // sounding late.
        seen.plays = plays;
        seen.playing = source->isPlaying();
        seen.frame = frame;
    }
    // Sources of unloaded scenes are forgotten now and then.
    if (frame % 600 == 0)
        std::erase_if(seen_, [&](const auto& e) { return e.second.frame != frame; });
}

}  // namespace sl::client
