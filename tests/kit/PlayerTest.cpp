/*
 * Drives a player through runtime frames and checks its health, look, slow motion and movement.
 * Input goes into the runtime's input queue and is read back after a frame, so a test queues, runs
 * frames, then checks. Where an expected value comes from the player's own fields, such as
 * walkSpeed or pitchLimit, the check follows a change of tuning.
 */
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <vector>

#include "KitWorld.hpp"
#include "kit/KitHooks.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/ui/Text.hpp"

namespace kit::test {
namespace {

class PlayerTest : public KitWorld {};

TEST_F(PlayerTest, DeathReportEveryFrameAfterThePacksTextAndNoOfferForTheDead) {
    start();
    floor();
    Player& p = player();
    sl::GameObject& packs = rt().createObject("Packs");
    p.TotalHealthLefts = packs.addComponent<sl::Text>();
    sl::GameObject& panel = rt().createObject("Offer");
    // Starts hidden, so an offer made by the player would be seen as the panel turning active.
    panel.setActive(false);
    p.HealthRewardPanel = &panel;
    store.setInt("GiveHealth", 3);
    struct Seen {
        std::string text;
        float timeScale;
        bool offerShown;
    };
    std::vector<Seen> reports;
    // The hook copies the state at the moment of the report; reading it after the frame would not
    // show whether the text was written before the hook ran.
    kitHooks(rt()).gameOver = [&] {
        reports.push_back({p.TotalHealthLefts->text, rt().timeScale(), panel.activeSelf()});
    };
    frames(1);
    EXPECT_TRUE(reports.empty());

    p.hitPoints = 0.99f;  // a float compare: below 1 is dead
    // Three frames give three reports: death is reported each frame while the player is dead, not
    // once.
    frames(3);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].text, "3");
    EXPECT_EQ(reports[0].timeScale, 1.0f);
    EXPECT_FALSE(reports[0].offerShown);
    // Below 1 hit point the low-health offer would show too, but a dead player gets none.
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(rt().timeScale(), 1.0f);

    p.hitPoints = 1.0f;
    frames(1);
    EXPECT_EQ(reports.size(), 3u) << "1 hit point is alive";
}

TEST_F(PlayerTest, WithoutHooksDeathAndTheOfferStillWork) {
    start();
    floor();
    Player& p = player();
    p.hitPoints = 0.0f;
    frames(1);
    EXPECT_TRUE(p.dead());
    p.GiveHealthAfterAdd();
    EXPECT_TRUE(
        log.contains("Player: no host bridge is registered; the health video is not requested"));
}

TEST_F(PlayerTest, HitPointsAreAPlainField) {
    start();
    floor();
    Player& p = player();
    p.hitPoints = 100000.0f;
    frames(30);
    EXPECT_EQ(p.hitPoints, 100000.0f);
}

TEST_F(PlayerTest, DamageTakesOnlyFinitePositiveAmounts) {
    struct Case {
        const char* name;
        float amount;
        float left;
    };
    const Case cases[] = {
        {"a hit", 30.0f, 70.0f},
        {"zero", 0.0f, 100.0f},
        {"negative", -20.0f, 100.0f},
        {"nan", std::numeric_limits<float>::quiet_NaN(), 100.0f},
        {"infinite", std::numeric_limits<float>::infinity(), 100.0f},
        {"more than left", 250.0f, -150.0f},
    };
    start();
    Player& p = player();
    for (const Case& c : cases) {
        p.hitPoints = 100.0f;
        // invoke() gives true for the ignored amounts too, so hitPoints has to show whether damage
        // was taken. It is not held at 0: 100 - 250 leaves -150.
        EXPECT_TRUE(rt().invoke(p, "ApplyDamage", c.amount)) << c.name;
        EXPECT_EQ(p.hitPoints, c.left) << c.name;
    }
}

TEST_F(PlayerTest, MouseLookTurnsTheBodyAndPitchesTheCameraWithinTheLimit) {
    start();
    floor();
    Player& p = player();
    p.lookSensitivity = 0.5f;
    frames(1);
    EXPECT_TRUE(rt().input().pointerLocked()) << "the player captures the pointer to look";
    // Degrees are the queued distance times lookSensitivity: 180 * 0.5 = 90 and 40 * 0.5 = 20.
    rt().inputQueue().look({180.0f, 40.0f});  // 90 degrees right, 20 up
    frames(1);
    EXPECT_NEAR(p.yaw(), 90.0f, 1e-4f);
    EXPECT_NEAR(p.pitch(), 20.0f, 1e-4f);
    const glm::vec3 forward = p.gameObject().transform().localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "turning right faces +X";
    // Column 2 of the world matrix is the camera's Z axis, the way it faces. At a pitch of 20
    // degrees its y is sin 20, about 0.34, just above the 0.3 asked for.
    const glm::vec3 view = glm::vec3(p.camera->transform().worldMatrix()[2]);
    EXPECT_GT(view.y, 0.3f) << "looking up";

    rt().inputQueue().look({0.0f, 1000.0f});
    frames(1);
    EXPECT_EQ(p.pitch(), p.pitchLimit);
    rt().inputQueue().look({0.0f, -5000.0f});
    frames(1);
    EXPECT_EQ(p.pitch(), -p.pitchLimit);

    rt().setTimeScale(0.0f);
    frames(1);
    EXPECT_FALSE(rt().input().pointerLocked()) << "a paused game frees the pointer for panels";
}

TEST_F(PlayerTest, SlowMotionRunsInUnscaledTimeAndNeverOverridesAPause) {
    start();
    Player& p = player();
    frames(1);
    p.StartSlowMotion();
    EXPECT_EQ(rt().timeScale(), p.slowMotionScale);
    // The cast drops any part of a frame, and one frame less keeps this check before the end.
    // Frames count at full dt: measured in scaled time, the slow motion would still be running
    // after the two frames that follow.
    frames(static_cast<int>(p.slowMotionSeconds / kDt) - 1);
    EXPECT_EQ(rt().timeScale(), p.slowMotionScale);
    frames(2);
    EXPECT_EQ(rt().timeScale(), 1.0f);
    EXPECT_FALSE(p.slowMotion());

    rt().setTimeScale(0.0f);
    p.StartSlowMotion();
    EXPECT_EQ(rt().timeScale(), 0.0f);

    rt().setTimeScale(1.0f);
    p.StartSlowMotion();
    rt().setTimeScale(0.0f);  // a panel pauses during the slow motion
    frames(static_cast<int>(p.slowMotionSeconds / kDt) + 2);
    EXPECT_EQ(rt().timeScale(), 0.0f) << "the end of slow motion does not resume a pause";
}

TEST_F(PlayerTest, WalksRunsAndJumpsFromKeysInScaledTime) {
    start();
    floor();
    Player& p = player();
    frames(2);
    const glm::vec3 start = p.gameObject().transform().worldPosition();
    rt().inputQueue().pressKey('w');
    // 64 frames of 1/64 second make one second, so the distance in z should equal the speed,
    // within the tolerance.
    frames(64);
    const float walked = p.gameObject().transform().worldPosition().z - start.z;
    EXPECT_NEAR(walked, p.walkSpeed, 0.15f);

    rt().inputQueue().pressKey(sl::keycode::kLeftShift);
    const float before = p.gameObject().transform().worldPosition().z;
    frames(64);
    EXPECT_NEAR(p.gameObject().transform().worldPosition().z - before, p.runSpeed, 0.15f);
    rt().inputQueue().releaseKey(sl::keycode::kLeftShift);
    rt().inputQueue().releaseKey('w');
    frames(2);

    rt().setTimeScale(0.0f);
    rt().inputQueue().pressKey('w');
    const glm::vec3 paused = p.gameObject().transform().worldPosition();
    frames(20);
    EXPECT_EQ(p.gameObject().transform().worldPosition(), paused)
        << "nothing moves at time scale 0";
    rt().inputQueue().releaseKey('w');
    rt().setTimeScale(1.0f);

    rt().inputQueue().tapKey(sl::keycode::kSpace);
    float highest = 0.0f;
    // Samples the height after each frame to catch the peak; this one second must cover the whole
    // flight for the ground check at the end.
    for (int i = 0; i < 64; ++i) {
        frames(1);
        highest = std::max(highest, p.gameObject().transform().worldPosition().y);
    }
    // A jump at speed v under gravity g peaks at v * v / (2 * g); speed 6 with gravity 18 would
    // reach 1. The 0.2 leaves room for moving in whole frames.
    const float expected = p.jumpSpeed * p.jumpSpeed / (2.0f * p.gravity);
    EXPECT_NEAR(highest, expected, 0.2f);
    EXPECT_LT(p.gameObject().transform().worldPosition().y, 0.1f) << "back on the ground";
}

}  // namespace
}  // namespace kit::test
