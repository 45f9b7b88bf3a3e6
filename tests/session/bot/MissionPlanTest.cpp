#include <fmt/format.h>
#include <gtest/gtest.h>

#include "BotWorld.hpp"
#include "game/play/MissionAI.hpp"
#include "kit/controls/PlayerActions.hpp"
#include "session/bot/Bot.hpp"
#include "session/bot/BotSkill.hpp"
#include "session/bot/TutorialPlan.hpp"

namespace game::bot_test {
namespace {

bot::BotOptions regular(std::uint64_t seed) {
    bot::BotOptions options;
    options.skill = *bot::BotSkill::named("regular");
    options.seed = seed;
    return options;
}

// The mission levels, each from a fresh store: the tutorial's drills, the car within 30 s, the
// lookout's soldiers, the objective within 120 s, the bomb planted and run from.
TEST(MissionPlanTest, TheBotWinsEachMissionLevel) {
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(fmt::format("level {}", level));
        BotWorld world(level);
        bot::Bot bot(*world.runtime, regular(7));
        const Outcome o = world.play(&bot, 240.0);
        EXPECT_EQ(o, Outcome::Won)
            << name(o) << " after " << world.runtime->time().unscaledTime << " s";
    }
}

// With the movement stick hidden a phone player cannot walk: the bot holds no movement key.
TEST(MissionPlanTest, TheLookoutIsHeldWithoutWalking) {
    BotWorld world(3);
    bot::Bot bot(*world.runtime, regular(7));
    const int moveKeys[] = {kit::kMoveForwardKey, kit::kMoveBackKey, kit::kMoveLeftKey,
                            kit::kMoveRightKey};
    int framesWalking = 0;
    while (world.outcome() == Outcome::Playing && world.runtime->time().unscaledTime < 240.0) {
        world.frame(&bot);
        for (const int key : moveKeys)
            if (world.runtime->input().keyHeld(key)) ++framesWalking;
    }
    EXPECT_EQ(world.outcome(), Outcome::Won);
    EXPECT_EQ(framesWalking, 0);
}

// With the clock nearly out there is no stopping for the objective's guards: the bot shoots on
// the run and gets there.
TEST(MissionPlanTest, ShortOfTimeTheBotRunsPastTheGuards) {
    BotWorld world(4);
    world.frame(nullptr);  // the level's first frame sets its clock
    MissionAI* mission = world.runtime->findComponent<MissionAI>();
    ASSERT_NE(mission, nullptr);
    mission->timer = 14;
    bot::Bot bot(*world.runtime, regular(7));
    const Outcome o = world.play(&bot, 30.0);
    EXPECT_EQ(o, Outcome::Won) << name(o);
}

TEST(MissionPlanTest, AnIdleBotRunsOutOfTimeOnTheCarLevel) {
    BotWorld world(2);
    bot::BotOptions options = regular(7);
    options.idle = true;
    bot::Bot bot(*world.runtime, options);
    EXPECT_EQ(world.play(&bot, 40.0), Outcome::Lost);
    EXPECT_NEAR(world.runtime->time().unscaledTime, 31.0, 0.5);
}

TEST(MissionPlanTest, EachTutorialPanelAsksForItsDrill) {
    using Drill = bot::TutorialPlan::Drill;
    const struct {
        std::string_view text;
        Drill drill;
    } cases[] = {
        {"Drag the left stick to walk", Drill::Walk},
        {"Drag the free screen to look around", Drill::Look},
        {"Walk up to the green jeep", Drill::Jeep},
        {"Hold the zoom button to aim", Drill::Aim},
        {"Tap fire to shoot", Drill::Fire},
        {"Tap the health pack button", Drill::Pack},
        {"Tap jump to vault over cover", Drill::Jump},
        {"Walk to the yellow key crate", Drill::Crate},
        {"Tap the radar to spot the guard", Drill::Radar},
        {"Elite training: clear the nine drills", Drill::None},
        {"", Drill::None},
    };
    for (const auto& c : cases) EXPECT_EQ(bot::TutorialPlan::drillFor(c.text), c.drill) << c.text;
}

}  // namespace
}  // namespace game::bot_test
