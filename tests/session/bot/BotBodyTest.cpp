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
    // 90 degrees at 420 a second take 0.21 s at the least.
    EXPECT_GE(frames * BotWorld::kFrame, 89.0f / 420.0f);
    EXPECT_LE(frames * BotWorld::kFrame, 0.5f);
    EXPECT_NEAR(std::remainder(w.body.yaw() - startYaw, 360.0f), 90.0f, 1.5f);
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
