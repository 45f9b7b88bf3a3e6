#include <gtest/gtest.h>

#include "game/profile/Keys.hpp"
#include "runtime/demo/Demo.hpp"
#include "tests/sim/SimTestSupport.hpp"

namespace sl::sim::test {
namespace {

TEST(Campaign, AnIdlePlayerLosesATimedLevelAndAFight) {
    struct Case {
        int level;
        int deaths;  // the timed level runs out, the fight kills
    };
    for (const Case c : {Case{2, 0}, Case{7, 1}}) {
        CampaignOptions options = optionsFor(c.level, c.level, "no-videos");
        options.setup.idle = true;
        options.setup.attempts = 1;
        const PlayedCampaign played = playCampaign(options);
        ASSERT_EQ(played.report.levels.size(), 1u);
        const LevelResult& r = played.report.levels.front();
        EXPECT_EQ(r.outcome, LevelOutcome::Lost) << c.level;
        EXPECT_EQ(r.attempts, 1) << c.level;
        EXPECT_EQ(r.deaths, c.deaths) << c.level;
        EXPECT_EQ(r.kills, 0) << c.level;
        EXPECT_GT(r.seconds, 0.0) << c.level;
        EXPECT_LT(r.seconds, kAttemptLimitSeconds) << c.level;
        // The death is placed where the player stood, at the spawn, and blamed on its killer;
        // the low-health offer was shown and declined; no shot was fired.
        ASSERT_EQ(r.deathsAt.size(), static_cast<std::size_t>(c.deaths)) << c.level;
        EXPECT_EQ(r.shots, 0) << c.level;
        EXPECT_FALSE(r.firstAttemptWon) << c.level;
        if (c.deaths == 0) continue;
        EXPECT_EQ(r.deathsAt[0].enemy, "soldier");
        EXPECT_GT(r.deathsAt[0].seconds, 1.0);
        EXPECT_LE(r.deathsAt[0].seconds, r.seconds);
        ASSERT_EQ(r.damageTaken.size(), 1u);
        EXPECT_EQ(r.damageTaken[0].kind, "soldier");
        EXPECT_GE(r.damageTaken[0].amount, 100.0);
        EXPECT_EQ(r.healthAtEnd, 0.0);
        EXPECT_EQ(r.offer(OfferKind::Health).shown, 1);
        EXPECT_EQ(r.offer(OfferKind::Health).declined, 1);
        EXPECT_GT(r.pausedSeconds, 0.0);
    }
}

TEST(Campaign, ALostLevelIsPlayedAgainThenSkippedOrEndsTheCampaign) {
    CampaignOptions options = optionsFor(2, 4, "default");
    options.setup.idle = true;
    options.setup.attempts = 2;
    const PlayedCampaign skipped = playCampaign(options);
    ASSERT_EQ(skipped.report.levels.size(), 3u);
    EXPECT_EQ(skipped.report.levels[0].outcome, LevelOutcome::Skipped);
    EXPECT_EQ(skipped.report.levels[0].attempts, 2);
    EXPECT_EQ(skipped.report.levels[0].offer(OfferKind::Skip).taken, 1);
    // The skip completed level 2, which unlocked level 3.
    EXPECT_NE(skipped.report.levels[1].outcome, LevelOutcome::NotPlayed);

    options = optionsFor(2, 4, "no-videos");
    options.setup.idle = true;
    options.setup.attempts = 2;
    const PlayedCampaign ended = playCampaign(options);
    EXPECT_EQ(ended.report.levels[0].outcome, LevelOutcome::Lost);
    EXPECT_EQ(ended.report.levels[1].outcome, LevelOutcome::NotPlayed);
    EXPECT_EQ(ended.report.levels[2].outcome, LevelOutcome::NotPlayed);
    EXPECT_EQ(ended.report.won(), 0);
}

TEST(Campaign, TheShopSellsByThePolicyThroughItsButtons) {
    struct Case {
        std::string_view policy;
        int spent;
        std::vector<std::string> bought;
    };
    const std::vector<Case> cases = {
        {"default", 10000, {"Pistol", "M416", "machine gun"}},
        {"supplies", 10000, {"2 health packs", "2 grenades"}},
        {"frugal", 0, {}},
    };
    for (const Case& c : cases) {
        CampaignOptions options = optionsFor(2, 2, c.policy);
        options.setup.idle = true;
        options.setup.attempts = 1;
        const PlayedCampaign played = playCampaign(
            options, [](session::Session& s) { s.store().setInt(game::keys::kScore, 10500); });
        const LevelResult& r = played.report.levels.front();
        EXPECT_EQ(r.coinsSpent, c.spent) << c.policy;
        EXPECT_EQ(r.bought, c.bought) << c.policy;
        EXPECT_EQ(played.session->store().getInt(game::keys::kScore), 10500 - c.spent) << c.policy;
    }
}

TEST(Campaign, TheBotsDemoReplaysToTheSameEndAndACutDemoIsRefused) {
    TempDir dir;
    const std::string demoFile = dir.path("level7.demo");
    const SimRun run = runSim({"--levels", "7", "--seed", "3", "--quiet", "--record", demoFile});
    ASSERT_EQ(run.status, 0) << run.err;
    auto demo = Demo::read(demoFile);
    ASSERT_TRUE(demo.ok()) << demo.error();
    EXPECT_EQ(demo.value().seed, 3u);
    // Levels before the range were unlocked in the store the demo starts from.
    const auto& start = demo.value().startStore;
    EXPECT_TRUE(std::any_of(start.begin(), start.end(), [](const auto& key) {
        return key.first == game::keys::kLevelUnlock && key.second == SettingValue(7);
    }));

    auto replaying = session::Session::open(content(), std::nullopt, nullptr);
    ASSERT_TRUE(replaying.ok());
    auto replayed = replaying.value()->replay(demo.value());
    EXPECT_TRUE(replayed.ok()) << replayed.error();
    EXPECT_EQ(replaying.value()->endDigest(), demo.value().endDigest);
    // The level was won: its completion raised the unlock.
    EXPECT_EQ(replaying.value()->store().getInt(game::keys::kLevelUnlock), 8);

    const std::string text = dir.read("level7.demo");
    const std::string cut = dir.write("cut.demo", text.substr(0, text.size() / 2));
    auto refused = Demo::read(cut);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("cut short"), std::string::npos) << refused.error();
}

// Two campaigns that met the simulator's own races: the player died in the frame the bot's
// finger was on the health offer's Accept (the bot, ended with the attempt, must not complete
// that tap), and the ammunition offer came up over the completion panel (answered before Next).
// Both are decided by what the earlier levels left, so the whole campaign is played.
TEST(Campaign, RacesOfTheSimulatorsOwnFingersDoNotStopTheCampaign) {
    struct Case {
        std::uint64_t seed;
        std::string_view policy;
        int level;
    };
    for (const Case c : {Case{9, "default", 24}, Case{35, "supplies", 23}}) {
        CampaignOptions options = optionsFor(1, kLevelCount, c.policy);
        options.setup.seed = c.seed;
        options.skill = *game::bot::BotSkill::named("expert");
        auto session = session::Session::open(content(), std::nullopt, nullptr, c.seed);
        ASSERT_TRUE(session.ok()) << session.error();
        Campaign campaign(*session.value(), options);
        const CampaignReport report = campaign.run();
        EXPECT_EQ(report.error, "") << "seed " << c.seed;
        EXPECT_NE(report.levels[c.level - 1].outcome, LevelOutcome::NotPlayed) << "seed " << c.seed;
        EXPECT_NE(report.levels.back().outcome, LevelOutcome::NotPlayed) << "seed " << c.seed;
    }
}

// The bot's goal: every level won in order from a fresh profile.
TEST(Campaign, TheBotWinsEveryLevelInOrderFromAFreshProfile) {
    const PlayedCampaign played = playCampaign(optionsFor(1, kLevelCount, "default"));
    for (const LevelResult& r : played.report.levels)
        EXPECT_EQ(r.outcome, LevelOutcome::Won) << "level " << r.level;
}

}  // namespace
}  // namespace sl::sim::test
