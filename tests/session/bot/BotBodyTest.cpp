#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "BotWorld.hpp"
#include "runtime/core/GameObject.hpp"
#include "session/bot/BotBody.hpp"
#include "session/bot/BotSkill.hpp"

namespace game::bot_test {
namespace {

// The body on level 7 at its spawn point (-6, 0, -10), its one soldier far away on its beat.
struct BodyWorld {
    BotWorld world{7};
    bot::BotBody body{*world.runtime, *bot::BotSkill::named("expert"), 1};

    // Runs frames of `hands` until it returns true or `seconds` pass; true when it did.
    template <class Hands>
    bool until(double seconds, Hands&& hands) {
        for (int i = 0; i < static_cast<int>(seconds / BotWorld::kFrame); ++i) {
            EXPECT_TRUE(body.beginFrame());
            const bool done = hands();
            body.endFrame();
            world.frame(nullptr);
            if (done) return true;
        }
        return false;
    }
    bool movementHeld() const {
        const sl::Input& input = world.runtime->input();
        return input.keyHeld('w') || input.keyHeld('a') || input.keyHeld('s') || input.keyHeld('d');
    }
};

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The view turns toward a point no faster than the skill's turn rate, and gets there.
TEST(BotBodyTest, TheViewTurnsAtTheSkillsRate) {
    BodyWorld w;
    ASSERT_TRUE(w.body.beginFrame());
    const float startYaw = w.body.yaw();
    const float rad = glm::radians(startYaw + 90.0f);
    const glm::vec3 side = w.body.eye() + glm::vec3(std::sin(rad), 0.0f, std::cos(rad)) * 10.0f;
    w.body.endFrame();
    w.world.frame(nullptr);
    int frames = 0;
    const bool there = w.until(2.0, [&] {
        ++frames;
        return w.body.lookAt(side, 1.0f);
    });
    EXPECT_TRUE(there);
    // 90 degrees at the expert's turn rate take 0.2 s at the least.
    EXPECT_GE(frames * BotWorld::kFrame, 89.0f / w.body.skill().turnRateDegrees);
    EXPECT_LE(frames * BotWorld::kFrame, 0.5f);
    EXPECT_NEAR(std::remainder(w.body.yaw() - startYaw, 360.0f), 90.0f, 1.5f);
}

// What is on the screen is what the camera frames: its vertical field of view and, across,
// the same widened by the screen's aspect.
TEST(BotBodyTest, TheScreenShowsWhatTheCameraFrames) {
    BodyWorld w;
    struct Case {
        glm::vec2 screen;
        float yawOff;    // degrees right of the view
        float pitchOff;  // degrees above it
        bool shown;
    };
    const Case cases[] = {
        {{1280, 720}, 0, 0, true},   {{1280, 720}, 40, 0, true}, {{1280, 720}, -44, 0, true},
        {{1280, 720}, 50, 0, false}, {{1280, 720}, 0, 25, true}, {{1280, 720}, 0, 35, false},
        {{1024, 768}, 40, 0, false}, {{1024, 768}, 35, 0, true}, {{1280, 720}, 180, 0, false},
    };
    for (const Case& c : cases) {
        w.world.runtime->input().setScreenSize(c.screen);
        ASSERT_TRUE(w.body.beginFrame());
        const float yaw = glm::radians(w.body.yaw() + c.yawOff);
        const float pitch = glm::radians(w.body.pitch() + c.pitchOff);
        const glm::vec3 to(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                           std::cos(yaw) * std::cos(pitch));
        EXPECT_EQ(w.body.onScreen(w.body.eye() + to * 10.0f), c.shown)
            << c.screen.x << "x" << c.screen.y << " at " << c.yawOff << ", " << c.pitchOff;
        w.body.endFrame();
    }
}

// The hand's aimed movement takes longer for a longer one (Fitts' law), ends near the target
// and is corrected onto it: the bot then believes it is on target, within the target's size.
TEST(BotBodyTest, AnAimedMovementTakesLongerTheFartherItGoes) {
    const auto secondsToAim = [](float yawOff, std::uint64_t seed) {
        BotWorld world{7};
        bot::BotBody body{*world.runtime, *bot::BotSkill::named("regular"), seed};
        EXPECT_TRUE(body.beginFrame());
        const float yaw = glm::radians(body.yaw() + yawOff);
        const glm::vec3 point = body.eye() + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * 10.0f;
        body.endFrame();
        world.frame(nullptr);
        const float radius = glm::degrees(std::atan(0.3f / 10.0f));
        for (int frame = 1; frame < 90; ++frame) {
            EXPECT_TRUE(body.beginFrame());
            const float off = body.aimAt(point, radius, glm::vec3(0.0f));
            body.endFrame();
            world.frame(nullptr);
            if (off <= radius) return frame * BotWorld::kFrame;
        }
        return 99.0f;
    };
    float near = 0.0f;
    float far = 0.0f;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        near += secondsToAim(10.0f, seed);
        far += secondsToAim(80.0f, seed);
    }
    near /= 8;
    far /= 8;
    // About a + b log2(A / W + 1): 0.6 s for 10 degrees onto 3.4, 1.1 s for 80; a correction
    // or two more now and then.
    EXPECT_GT(near, 0.15f);
    EXPECT_LT(near, 1.2f);
    EXPECT_GT(far, near + 0.1f);
    EXPECT_LT(far, 2.0f);
}

// A skill is a preset, settings over the regular one, or a preset with settings; a name or a
// value no person has is refused with what is wrong.
TEST(BotSkillTest, ASkillIsAPresetOrSettings) {
    const auto expert = *bot::BotSkill::named("expert");
    auto parsed = bot::BotSkill::parse("expert");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().reactionSeconds, expert.reactionSeconds);
    parsed = bot::BotSkill::parse("reaction=0.45,aim=6,track=2");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_FLOAT_EQ(parsed.value().reactionSeconds, 0.45f);
    EXPECT_FLOAT_EQ(parsed.value().aimErrorDegrees, 6.0f);
    EXPECT_EQ(parsed.value().tracked, 2);
    EXPECT_EQ(parsed.value().fittsB, bot::BotSkill::named("regular")->fittsB);
    parsed = bot::BotSkill::parse("novice,head=0.9");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_FLOAT_EQ(parsed.value().headPreference, 0.9f);
    EXPECT_EQ(parsed.value().detection, bot::BotSkill::named("novice")->detection);
    const struct {
        std::string_view text;
        std::string_view message;
    } refused[] = {
        {"godlike", "no skill \"godlike\""},
        {"reaction=fast", "\"fast\" is not a number"},
        {"reaction=0.01", "skill \"reaction\" is 0.01, not in 0.1..3"},
        {"speed=2", "no skill parameter \"speed\""},
        {"aim=3,expert", "no skill \"expert\""},
        {"head=nan", "skill \"head\""},
        {"", "no skill \"\""},
    };
    for (const auto& c : refused) {
        const auto r = bot::BotSkill::parse(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.text << ": " << r.error();
    }
}

// A walk goes round the building between the spawn point and the goal, along the mesh, and
// stops there.
TEST(BotBodyTest, AWalkGoesRoundWhatStandsInTheWay) {
    BodyWorld w;
    const glm::vec3 goal(8.0f, 0.0f, -1.0f);
    EXPECT_TRUE(w.until(12.0, [&] { return w.body.walkTo(goal, 0.6f); }));
    EXPECT_LE(flatDistance(w.body.position(), goal), 0.8f);
    w.until(0.2, [] { return false; });
    EXPECT_FALSE(w.movementHeld());
}

// With the movement stick hidden the bot does not walk, as a phone player could not.
TEST(BotBodyTest, NoWalkWhileTheStickIsHidden) {
    BodyWorld w;
    sl::GameObject* stick = w.world.runtime->objectAtPath("Canvas/GamePlay/TouchRig/Movement");
    ASSERT_NE(stick, nullptr);
    stick->setActive(false);
    ASSERT_TRUE(w.body.beginFrame());
    const glm::vec3 start = w.body.position();
    w.body.endFrame();
    EXPECT_FALSE(w.until(2.0, [&] { return w.body.walkTo(glm::vec3(8.0f, 0.0f, -1.0f)); }));
    EXPECT_FALSE(w.movementHeld());
    EXPECT_LT(flatDistance(w.body.position(), start), 0.05f);
}

// A tap on a canvas control presses it as a finger does: the pause button stops the level.
TEST(BotBodyTest, ATapPressesTheControlUnderTheFinger) {
    BodyWorld w;
    bool tapped = false;
    w.until(0.2, [&] {
        if (!tapped) tapped = w.body.pressControl("Canvas/GamePlay/Pause");
        return false;
    });
    EXPECT_TRUE(tapped);
    EXPECT_TRUE(w.body.shown("Canvas/pnPause"));
    EXPECT_EQ(w.world.runtime->timeScale(), 0.0f);
    EXPECT_FALSE(w.body.pressControl("Canvas/pnGameOver/Replay"));  // not shown
}

// A body that goes with its finger still down takes it off without a click: a tap it left
// half done is never completed, whatever comes up under the finger meanwhile.
TEST(BotBodyTest, ABodyThatGoesMidTapCancelsThePress) {
    BotWorld world{7};
    auto body = std::make_unique<bot::BotBody>(*world.runtime, *bot::BotSkill::named("expert"), 1);
    ASSERT_TRUE(body->beginFrame());
    ASSERT_TRUE(body->pressControl("Canvas/GamePlay/Pause"));
    body->endFrame();
    world.frame(nullptr);  // the finger goes down on the pause button
    EXPECT_TRUE(world.runtime->input().pointerState(bot::BotBody::kTapPointer).down);
    body.reset();
    for (int i = 0; i < 3; ++i) world.frame(nullptr);
    EXPECT_FALSE(world.runtime->input().pointerState(bot::BotBody::kTapPointer).down);
    sl::GameObject* pause = world.runtime->objectAtPath("Canvas/pnPause");
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->activeInHierarchy());
    EXPECT_EQ(world.runtime->timeScale(), 1.0f);
}

}  // namespace
}  // namespace game::bot_test
