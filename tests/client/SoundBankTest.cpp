/*
 * Checks the choice of a sound effect from a clip's name, and the samples synthesized for each
 * effect. The samples are examined directly, so no sound device is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "apps/strikeline/SoundBank.hpp"

namespace sl::client {
namespace {

TEST(SoundBank, ClipNamesChooseTheirEffect) {
    struct Case {
        const char* clip;
        std::optional<Sound> sound;
    };
    // An unfamiliar name such as ui/whoosh still gets a general blip, while music and an empty
    // name get no effect.
    const Case cases[] = {
        {"sfx/button_click", Sound::Click},
        {"sfx/Reload_M416", Sound::Reload},
        {"sfx/grenade_explosion", Sound::Explosion},
        {"sfx/footstep_1", Sound::Footstep},
        {"zombie/growl2", Sound::Growl},
        {"voice/enemy_spotted", Sound::Cue},
        {"sfx/denied", Sound::Denied},
        {"weapons/shotgun_fire", Sound::Shotgun},
        {"weapons/sniper_shot", Sound::Sniper},
        {"weapons/pistol", Sound::Pistol},
        {"weapons/M146_fire", Sound::Rifle},
        {"music/menu", std::nullopt},
        {"", std::nullopt},
        {"ui/whoosh", Sound::Blip},
    };
    for (const Case& c : cases) EXPECT_EQ(soundFor(c.clip), c.sound) << c.clip;
}

TEST(SoundBank, EveryEffectIsShortAudibleAndEndsInSilence) {
    constexpr int kRate = 44100;
    for (std::size_t i = 0; i < kSoundCount; ++i) {
        // The cast needs the Sound values to run from 0 without gaps.
        const std::vector<float> s = synthesize(static_cast<Sound>(i), kRate);
        ASSERT_FALSE(s.empty()) << i;
        // At most 1.5 seconds: 44100 * 1.5 = 66150 samples.
        EXPECT_LE(s.size(), static_cast<std::size_t>(kRate * 1.5)) << i;
        float peak = 0.0f;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v) && v >= -1.0f && v <= 1.0f) << i;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.1f) << i;
        // Ending near zero avoids an audible click when playback stops.
        EXPECT_LT(std::abs(s.back()), 1e-3f) << i;
    }
}

}  // namespace
}  // namespace sl::client
