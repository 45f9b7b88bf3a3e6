#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>

#include "BotWorld.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "kit/player/Player.hpp"
#include "kit/weapons/Weapon.hpp"
#include "runtime/core/GameObject.hpp"
#include "session/bot/Bot.hpp"
#include "session/bot/BotSkill.hpp"

namespace game::bot_test {
namespace {

constexpr std::uint64_t kSeed = 1;
constexpr double kLongestLevel = 300.0;  // unscaled seconds: the longest countdown is 240 s

bot::BotOptions withSkill(std::string_view skill, std::uint64_t seed = kSeed) {
    bot::BotOptions options;
    options.skill = *bot::BotSkill::named(skill);
    options.seed = seed;
    return options;
}

// Every stored key with its value, in the order the keys were first written, and the bot's
// counts: what a played level leaves behind.
std::string endState(const BotWorld& world, const bot::Bot& bot) {
    std::ostringstream out;
    world.store.forEachKey([&](std::string_view key, const auto& value) {
        out << key << '=';
        std::visit([&](const auto& v) { out << v; }, value);
        out << ';';
    });
    const bot::BotStats& s = bot.stats();
    out << "shots=" << s.shotsFired << ";grenades=" << s.grenadesThrown << ";reloads=" << s.reloads
        << ";offers=" << s.offersTaken << '/' << s.offersDeclined << ";packs=" << s.healthPacksUsed
        << ";t=" << world.runtime->time().unscaledTime;
    return out.str();
}

// From a fresh store (a pistol only) the expert wins the fights (every soldier killed) and the
// zombie countdowns of levels 6 to 25 within three tries, as the campaign gives it (each try
// a seed of its own). Weaker skills lose some of them now and then, as people do
// (docs/balance.md).
class BotWinsLevel : public testing::TestWithParam<int> {};

TEST_P(BotWinsLevel, AtExpertSkillWithinThreeTries) {
    const int level = GetParam();
    Outcome o = Outcome::Playing;
    for (std::uint64_t seed = kSeed; seed < kSeed + 3 && o != Outcome::Won; ++seed) {
        SCOPED_TRACE(seed);
        BotWorld world(level);
        bot::Bot bot(*world.runtime, withSkill("expert", seed));
        o = world.play(&bot, kLongestLevel);
        EXPECT_GT(bot.stats().shotsFired, 0);
    }
    EXPECT_EQ(o, Outcome::Won) << name(o);
}

INSTANTIATE_TEST_SUITE_P(Levels6To25, BotWinsLevel, testing::Range(6, 26),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// On glass the bot walks with the stick, looks by dragging and fires with the fire button, as
// a phone delivers them (pointer events); it holds no movement key and moves no mouse.
TEST(BotTest, InTouchModeTheBotPlaysOnTheTouchRig) {
    BotWorld world(8);
    bot::BotOptions options = withSkill("regular");
    options.input = bot::BotInput::Touch;
    bot::Bot bot(*world.runtime, options);
    const sl::Input& input = world.runtime->input();
    int stickFrames = 0;
    int lookFrames = 0;
    int keyFrames = 0;
    int mouseFrames = 0;
    while (world.outcome() == Outcome::Playing && world.runtime->time().unscaledTime < 120.0) {
        world.frame(&bot);
        stickFrames += input.pointerState(bot::BotBody::kStickPointer).down;
        lookFrames += input.pointerState(bot::BotBody::kLookPointer).down;
        for (const int key : {'w', 'a', 's', 'd'}) keyFrames += input.keyHeld(key);
        mouseFrames += input.lookDelta() != glm::vec2(0.0f);
    }
    EXPECT_EQ(world.outcome(), Outcome::Won);
    EXPECT_GT(stickFrames, 10);
    EXPECT_GT(lookFrames, 30);
    EXPECT_EQ(keyFrames, 0);
    EXPECT_EQ(mouseFrames, 0);
    EXPECT_GT(bot.stats().shotsFired, 0);
}

// Standing idle at the spawn point, the player of a fight is found and shot; the low-health
// offer that stops the game is declined, so the level ends.
TEST(BotTest, AnIdleBotLosesTheFight) {
    BotWorld world(7);
    bot::BotOptions options = withSkill("expert");
    options.idle = true;
    bot::Bot bot(*world.runtime, options);
    EXPECT_EQ(world.play(&bot, kLongestLevel), Outcome::Lost);
    EXPECT_EQ(bot.stats().shotsFired, 0);
    EXPECT_EQ(bot.stats().offersTaken, 0);
    EXPECT_EQ(bot.stats().offersDeclined, 1);
}

// The same seeds give the same level, key for key; another bot seed plays it differently.
TEST(BotTest, TheSameSeedGivesTheSameEnd) {
    const auto playOnce = [](std::uint64_t botSeed) {
        BotWorld world(16);
        bot::Bot bot(*world.runtime, withSkill("regular", botSeed));
        EXPECT_EQ(world.play(&bot, kLongestLevel), Outcome::Won);
        return endState(world, bot);
    };
    const std::string first = playOnce(7);
    EXPECT_EQ(playOnce(7), first);
    EXPECT_NE(playOnce(8), first);
}

// A bot that goes lets go of the keys it held: the next player starts with none down.
TEST(BotTest, ABotThatGoesLeavesNoKeyHeld) {
    BotWorld world(7);
    const auto walking = [&] {
        const sl::Input& input = world.runtime->input();
        return input.keyHeld('w') || input.keyHeld('a') || input.keyHeld('s') || input.keyHeld('d');
    };
    {
        bot::Bot bot(*world.runtime, withSkill("expert"));
        for (int i = 0; i < 600 && !walking(); ++i) world.frame(&bot);
        ASSERT_TRUE(walking());
    }
    world.frame(nullptr);
    EXPECT_FALSE(walking());
}

// A soldier standing where the level puts it, and staying there: it turns and shoots but
// neither patrols nor chases.
kit::EnemyAI* pinSoldier(BotWorld& world, std::string_view path, const glm::vec3& at) {
    sl::GameObject* soldier = world.runtime->objectAtPath(path);
    auto* ai = soldier ? soldier->getComponent<kit::EnemyAI>() : nullptr;
    if (!ai) return nullptr;
    soldier->transform().setWorldPosition(at);
    ai->walkSpeed = 0.0f;
    ai->chaseSpeed = 0.0f;
    ai->patrolPoints.clear();
    return ai;
}

// A soldier whose body is hidden behind a low wall, with its head over it, is shot in the
// head: a player shoots what shows rather than wait behind the wall for good.
TEST(BotTest, ASoldierBehindLowCoverIsShotInTheHead) {
    BotWorld world(7);
    ASSERT_NE(pinSoldier(world, "Levels/Level07/Soldier1", glm::vec3(-6.0f, 0.0f, -1.0f)), nullptr);
    sl::GameObject* wall = world.runtime->objectAtPath("Levels/Level07/Cover1");
    ASSERT_NE(wall, nullptr);
    wall->transform().setWorldPosition(glm::vec3(-6.0f, 0.75f, -1.8f));
    bot::BotOptions options = withSkill("expert");
    options.skill = bot::BotSkill::parse("expert,head=0").value();
    bot::Bot bot(*world.runtime, options);
    EXPECT_EQ(world.play(&bot, 60.0), Outcome::Won);
    EXPECT_GT(bot.stats().shotsFired, 0);
}

// With nobody in sight and no dot on the radar the bot looks round once and then walks the
// level to find who is left: a soldier that stays far off in a corner is found and killed.
TEST(BotTest, NobodyInSightOrOnTheRadarSendsTheBotLooking) {
    BotWorld world(7);
    kit::EnemyAI* soldier =
        pinSoldier(world, "Levels/Level07/Soldier1", glm::vec3(20.0f, 0.0f, 21.0f));
    ASSERT_NE(soldier, nullptr);
    soldier->sightRange = 0.0f;
    bot::Bot bot(*world.runtime, withSkill("expert"));
    EXPECT_EQ(world.play(&bot, 120.0), Outcome::Won);
}

// What the bot does with what it carries: grenades go at a group, a health pack goes in when
// hurt, the better gun is taken up, and the video offers are answered as told.
TEST(BotTest, TheBotUsesWhatItCarries) {
    struct Case {
        const char* name;
        int level;
        const char* key;  // stored before the level starts ("" none)
        int value;
        bool watchVideos;
    };
    const Case cases[] = {
        {"grenades", 16, "grenade", 3, true},   {"health packs", 16, "GiveHealth", 2, true},
        {"a bought M416", 16, "M146", 1, true}, {"videos watched", 25, "", 0, true},
        {"videos refused", 25, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BotWorld world(c.level);
        if (*c.key) world.store.setInt(c.key, c.value);
        // Hurt from the start, so that the pack is wanted whatever the fight brings.
        if (std::string_view(c.name) == "health packs")
            kit::Player::instance(*world.runtime)->hitPoints = 40.0f;
        // Two magazines in all, which never last a zombie countdown of 210 s: the no-bullets
        // offer comes.
        if (c.level == 25)
            for (sl::Component* component : world.runtime->components())
                if (auto* w = dynamic_cast<kit::Weapon*>(component); w && w->owned)
                    w->reserveAmmo = std::min(w->reserveAmmo, w->magazineSize);
        bot::BotOptions options = withSkill("expert");
        options.watchVideos = c.watchVideos;
        bot::Bot bot(*world.runtime, options);
        const Outcome o = world.play(&bot, kLongestLevel);
        const bot::BotStats& s = bot.stats();
        const std::string_view name = c.name;
        if (name == "grenades") {
            EXPECT_GE(s.grenadesThrown, 1);
        } else if (name == "health packs") {
            EXPECT_GE(s.healthPacksUsed, 1);
            EXPECT_EQ(world.store.getInt("GiveHealth"), 2 - s.healthPacksUsed);
            EXPECT_EQ(s.offersTaken, 0);
        } else if (name == "a bought M416") {
            int m416Shots = -1;
            for (const sl::Component* component : world.runtime->components())
                if (const auto* w = dynamic_cast<const kit::Weapon*>(component);
                    w && w->weaponNumber == 2)
                    m416Shots = w->shotsFired();
            EXPECT_GT(m416Shots, 0);
            EXPECT_EQ(m416Shots, s.shotsFired);
        } else if (name == "videos watched") {
            EXPECT_EQ(o, Outcome::Won);
            EXPECT_GE(s.offersTaken, 1);
            EXPECT_EQ(s.offersDeclined, 0);
        } else {
            EXPECT_EQ(o, Outcome::Lost);
            EXPECT_EQ(s.offersTaken, 0);
            EXPECT_GE(s.offersDeclined, 1);
        }
    }
}

}  // namespace
}  // namespace game::bot_test
