/*
 * Maps clip names to a small set of sound effects and computes the samples of each effect from
 * sines and noise, so no audio file is read here. A name is first matched by substring to a kind
 * of sound, or to none; that kind and a sample rate then select a recipe. The recipes build mono
 * float buffers, some layered from two parts, and a final stage fades the tail and limits the
 * range. Nothing is kept between calls: the noise restarts from the same seed, so the same kind
 * and rate give the same samples.
 */
#include "apps/strikeline/SoundBank.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace sl::client {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A small deterministic noise source, so every run sounds the same.
class Noise {
public:
    // Xorshift step: the state must start nonzero, since zero would map to itself for good. The
    // low 24 bits are scaled to about -1 to 1.
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
    }

private:
    std::uint32_t state_ = 0x12345678u;
};

struct Shot {
    float seconds;     // length
    float decay;       // seconds for the noise to fall by e
    float brightness;  // 0..1: share of raw noise against its low-passed self
    float thumpHz;     // a low tone under the crack
};

// The crack blends raw noise with a low-passed copy, which is tripled because filtering lowers its
// level. The thump fades 1.5 times more slowly, so it outlasts the crack. The filter step is per
// sample, so the timbre shifts with the rate.
std::vector<float> shot(const Shot& s, int rate) {
    std::vector<float> out(static_cast<std::size_t>(s.seconds * static_cast<float>(rate)));
    Noise noise;
    float low = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float n = noise.next();
        low += (n - low) * 0.08f;
        const float crack = (s.brightness * n + (1.0f - s.brightness) * low * 3.0f);
        const float thump = std::sin(kTwoPi * s.thumpHz * t) * std::exp(-t / (s.decay * 1.5f));
        out[i] = (crack * std::exp(-t / s.decay) * 0.8f + thump * 0.5f);
    }
    return out;
}

// A decaying sine that starts at zero, so it begins without a jump, and peaks below 0.6.
std::vector<float> tone(float hz, float seconds, float decay, int rate) {
    std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        out[i] = std::sin(kTwoPi * hz * t) * std::exp(-t / decay) * 0.6f;
    }
    return out;
}

// Adds `part` starting `at` seconds in, lengthening `out` with silence when needed. `at` must not
// be negative, as it becomes an unsigned index. For the reload, a 0.05 s tone plus a 0.08 s part
// at 0.18 gives 0.26 s with a silent gap between.
void mixInto(std::vector<float>& out, const std::vector<float>& part, float at, int rate) {
    const auto start = static_cast<std::size_t>(at * static_cast<float>(rate));
    if (out.size() < start + part.size()) out.resize(start + part.size(), 0.0f);
    for (std::size_t i = 0; i < part.size(); ++i) out[start + i] += part[i];
}

std::vector<float> explosion(int rate) {
    std::vector<float> out(static_cast<std::size_t>(1.2f * static_cast<float>(rate)));
    Noise noise;
    float low = 0.0f, lower = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        low += (noise.next() - low) * 0.05f;
        // A second filter fed by the first keeps only the deepest rumble. The weighted sum below
        // can pass 1, so it relies on the clamp in synthesize.
        lower += (low - lower) * 0.05f;
        const float rumble = std::sin(kTwoPi * 48.0f * t) * 0.4f;
        out[i] = (low * 4.0f + lower * 6.0f + rumble) * std::exp(-t / 0.35f);
    }
    return out;
}

std::vector<float> footstep(int rate) {
    std::vector<float> out(static_cast<std::size_t>(0.09f * static_cast<float>(rate)));
    Noise noise;
    float low = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        low += (noise.next() - low) * 0.04f;
        out[i] = low * 6.0f * std::exp(-t / 0.025f);
    }
    return out;
}

std::vector<float> growl(int rate) {
    std::vector<float> out(static_cast<std::size_t>(0.8f * static_cast<float>(rate)));
    Noise noise;
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float hz = 85.0f + 12.0f * std::sin(kTwoPi * 6.0f * t);
        // The pitch wobbles between 73 and 97 Hz, so phase is accumulated sample by sample;
        // multiplying the changing pitch by t would make it jump around. Wrapping to 0..1 yields
        // the sawtooth directly.
        phase += hz / static_cast<float>(rate);
        phase -= std::floor(phase);
        const float saw = phase * 2.0f - 1.0f;
        // Half a sine over the clip, silent at both ends. The 0.8 must match the length above.
        const float envelope = std::sin(3.14159265f * t / 0.8f);
        out[i] = (saw * 0.5f + noise.next() * 0.15f) * envelope;
    }
    return out;
}

bool contains(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

}  // namespace

// The first match wins, so the order of tests matters: "Shotgun_Reload" is a Reload,
// "zombie_footstep" a Footstep, and "shotgun" must be tested before the "shot" and "gun" of the
// Rifle list. Empty names and music give no sound, while an unrecognised name still gives a Blip.
std::optional<Sound> soundFor(std::string_view clip) {
    if (clip.empty()) return std::nullopt;
    std::string name(clip);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (contains(name, "music")) return std::nullopt;
    if (contains(name, "click") || contains(name, "button")) return Sound::Click;
    if (contains(name, "reload")) return Sound::Reload;
    for (std::string_view w : {"explo", "grenade", "gernade", "bomb", "blast"})
        if (contains(name, w)) return Sound::Explosion;
    if (contains(name, "step") || contains(name, "foot")) return Sound::Footstep;
    if (contains(name, "zombie") || contains(name, "growl")) return Sound::Growl;
    for (std::string_view w : {"denied", "refus", "error"})
        if (contains(name, w)) return Sound::Denied;
    for (std::string_view w : {"voice", "cue", "vo/", "vo_"})
        if (contains(name, w)) return Sound::Cue;
    if (contains(name, "shotgun")) return Sound::Shotgun;
    if (contains(name, "sniper")) return Sound::Sniper;
    if (contains(name, "pistol")) return Sound::Pistol;
    for (std::string_view w : {"shot", "fire", "gun", "rifle", "m416", "m146", "ak47", "mp5"})
        if (contains(name, w)) return Sound::Rifle;
    return Sound::Blip;
}

std::vector<float> synthesize(Sound sound, int rate) {
    std::vector<float> out;
    switch (sound) {
        case Sound::Click:
            out = tone(1800.0f, 0.04f, 0.008f, rate);
            break;
        case Sound::Pistol:
            out = shot({0.18f, 0.035f, 0.6f, 140.0f}, rate);
            break;
        case Sound::Rifle:
            out = shot({0.14f, 0.025f, 0.75f, 110.0f}, rate);
            break;
        case Sound::Shotgun:
            out = shot({0.35f, 0.08f, 0.4f, 80.0f}, rate);
            break;
        case Sound::Sniper:
            out = shot({0.5f, 0.12f, 0.85f, 70.0f}, rate);
            break;
        case Sound::Reload:
            out = tone(3000.0f, 0.05f, 0.01f, rate);
            mixInto(out, tone(1500.0f, 0.08f, 0.015f, rate), 0.18f, rate);
            break;
        case Sound::Explosion:
            out = explosion(rate);
            break;
        case Sound::Footstep:
            out = footstep(rate);
            break;
        case Sound::Growl:
            out = growl(rate);
            break;
        case Sound::Cue:
            out = tone(660.0f, 0.15f, 0.08f, rate);
            mixInto(out, tone(880.0f, 0.2f, 0.1f, rate), 0.15f, rate);
            break;
        case Sound::Denied:
            // Two low notes falling: no.
            out = tone(330.0f, 0.09f, 0.02f, rate);
            mixInto(out, tone(220.0f, 0.14f, 0.05f, rate), 0.1f, rate);
            break;
        case Sound::Blip:
            out = tone(1000.0f, 0.08f, 0.03f, rate);
            break;
    }
    // A short fade at the end, so no effect stops with a click of its own.
    const std::size_t fade =
        std::min<std::size_t>(out.size(), static_cast<std::size_t>(rate / 200));
    // Runs backwards from the last sample, which becomes exactly 0. At a rate of 48000 the fade
    // covers 240 samples, or 5 ms. It matters for tones cut off early: the Cue's second note still
    // has an amplitude of about 0.08 at its end. An empty buffer skips the loop.
    for (std::size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    // Layered parts can add up beyond full scale, so peaks are flattened here.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

}  // namespace sl::client
