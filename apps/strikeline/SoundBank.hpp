#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace sl::client {

// The short effects the client synthesizes in place of recorded sounds.
enum class Sound {
    Click,
    Pistol,
    Rifle,
    Shotgun,
    Sniper,
    Reload,
    Explosion,
    Footstep,
    Growl,
    Cue,
    Denied,
    Blip,
};
inline constexpr std::size_t kSoundCount = static_cast<std::size_t>(Sound::Blip) + 1;

// The effect that stands for a clip, by the words in its name (case-insensitive): clicks and
// buttons, reloads, explosions, grenades and bombs, steps, zombies and growls, refusals
// ("denied", "refused", "error"), voice cues,
// then shots by weapon (shotgun, sniper, pistol, any other gun); music has none (nullopt), and
// any other named clip is a short blip. An empty name has none.
std::optional<Sound> soundFor(std::string_view clip);

// The samples of one effect: mono floats in [-1, 1] at `sampleRate`, a fraction of a second
// long, fading to silence at the end.
std::vector<float> synthesize(Sound sound, int sampleRate);

}  // namespace sl::client
