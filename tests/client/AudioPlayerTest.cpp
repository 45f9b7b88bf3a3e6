/*
 * Checks which sounds the player decides to start, by comparing its count of started sounds before
 * and after each update. A real session is launched, a speaker is added to it, and plays are
 * requested between updates. The player learns of a play only through update, so each request is
 * followed by one.
 */
#include <gtest/gtest.h>

#include "apps/strikeline/AudioPlayer.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/AudioSource.hpp"
#include "session/Boot.hpp"
#include "session/Session.hpp"

namespace sl::client {
namespace {

// Without SDL's audio started there is no device: the player stays silent but still decides
// what it would play, which is what is checked here.
TEST(AudioPlayer, EachPlayOfASourceSoundsOnceAndNothingStartsWhileAudioIsPaused) {
    auto content = sl::session::loadGameContent(STRIKELINE_CONTENT_DIR);
    ASSERT_TRUE(content) << content.error();
    auto session = session::Session::open(content.value(), std::nullopt, nullptr);
    ASSERT_TRUE(session) << session.error();
    Runtime& rt = session.value()->runtime();
    rt.launch();
    session.value()->frame(60);
    CaptureLog log;
    AudioPlayer player(log);
    ASSERT_FALSE(player.open());
    player.update(rt);
    // The launched scene may have started sounds of its own, so the later checks are relative to
    // this count.
    const int before = player.started();

    auto* source = rt.createObject("Speaker").addComponent<AudioSource>();
    source->clip = AudioClip{"weapons/pistol_fire"};
    player.update(rt);
    EXPECT_EQ(player.started(), before) << "a silent new source";
    source->Play();
    player.update(rt);
    // The second update without a new Play must leave the count alone.
    player.update(rt);
    EXPECT_EQ(player.started(), before + 1) << "one Play, one sound";
    source->PlayOneShot(AudioClip{"sfx/reload"});
    player.update(rt);
    source->PlayOneShot(AudioClip{"music/theme"});  // music has no effect
    player.update(rt);
    // Two in all: the Play and the reload one-shot. The music clip adds none.
    EXPECT_EQ(player.started(), before + 2);

    rt.setAudioPaused(true);
    source->PlayOneShot(AudioClip{"sfx/reload"});
    // This update, run while paused, has to use up the one-shot; otherwise it would sound at the
    // update after the pause ends.
    player.update(rt);
    rt.setAudioPaused(false);
    player.update(rt);
    EXPECT_EQ(player.started(), before + 2) << "what played during the pause is not heard later";
}

}  // namespace
}  // namespace sl::client
