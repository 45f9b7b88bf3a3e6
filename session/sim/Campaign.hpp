#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/Result.hpp"
#include "session/bot/Bot.hpp"
#include "session/sim/CampaignReport.hpp"
#include "session/sim/Finger.hpp"
#include "session/sim/SimPolicy.hpp"

namespace sl::session {
class Session;
}

namespace game {
class GameManager;
}

namespace sl::sim {

struct CampaignOptions {
    CampaignSetup setup;
    SimPolicy policy = *SimPolicy::named("default");
    game::bot::BotSkill skill;
    bool record = false;  // the session is recorded from the launch on (Session::startRecording)
    bool trace = false;   // the bot traces what it sees and does (trace())
};

// Where a campaign is: called at the start of each attempt and every few simulated seconds.
using CampaignProgress = std::function<void(int level, int attempt, double simulatedSeconds)>;

// A campaign played in a session from the launch: the bot plays the levels of the range in
// order; between them the player goes through the main menu as a person would, by taps on the
// shop's and the level selection's buttons, and shops by the policy; the host pays for videos
// by the policy. A level is won at its completion panel (then Next), lost at game over (then
// Replay, until the attempts run out). Levels before the range count as unlocked.
//
// The session must be fresh (nothing launched). The same session setup and options give the
// same campaign, frame for frame.
class Campaign {
public:
    Campaign(session::Session& session, CampaignOptions options);
    ~Campaign();
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;

    // Plays the campaign. It stops at the first thing the game did not do that a player relies
    // on (a button that never showed, a scene that never loaded: a fault of the game, not a
    // loss); the report then holds the levels played so far and says why in its `error`.
    [[nodiscard]] CampaignReport run(const CampaignProgress& progress = {});
    // With `trace` set: what the bot saw and did, a line a second of play, under a heading for
    // each attempt ("# level 15, attempt 2").
    const std::string& trace() const { return trace_; }

private:
    struct Purchase;

    void step();
    bool waitFor(const std::function<bool()>& done, double seconds);
    void pauseFor(double seconds);  // frames run, nothing done
    [[nodiscard]] Status tap(std::string_view path, double waitSeconds = 10.0);
    [[nodiscard]] Status toMainMenuPage();
    [[nodiscard]] Status shop(LevelResult& result);
    [[nodiscard]] Status buy(const Purchase& purchase, LevelResult& result);
    [[nodiscard]] Status startLevel(int level);
    [[nodiscard]] Status waitForLevelScene();
    [[nodiscard]] Status playLevel(int level, LevelResult& result, bool& campaignGoesOn);
    [[nodiscard]] Status giveUpAttempt();
    // Taps a button seen now, after a person's reaction time; one gone by then is an error
    // unless `mayGo` (a panel that closes by itself).
    [[nodiscard]] Status tapWhenSeen(std::string_view path, bool mayGo);
    // Taps a button now (see tapWhenSeen).
    [[nodiscard]] Status tapNow(std::string_view path, bool mayGo);
    [[nodiscard]] Status playThrough(int level, LevelResult& result, bool& campaignGoesOn);
    [[nodiscard]] Status declineOffers();
    void noteDeath();
    [[nodiscard]] Status leaveCompletedLevel();
    void watchHooks();
    game::GameManager* controller() const;
    double now() const;

    session::Session& session_;
    CampaignOptions options_;
    Finger finger_;
    std::unique_ptr<game::bot::Bot> bot_;     // while an attempt is played
    std::uint64_t frames_ = 0;                // frames run by the campaign
    const void* hookedController_ = nullptr;  // the controller whose hooks are wrapped
    int kills_ = 0;                           // counted by the wrapped kit hooks
    int headShots_ = 0;
    int gameOverCalls_ = 0;  // the player's death reports (every frame while dead)
    // The level being played and its attempt's watch: time paused, the death's place.
    LevelResult* result_ = nullptr;
    double attemptStart_ = 0.0;
    int attemptGameOvers_ = 0;
    bool deathNoted_ = false;
    CampaignProgress progress_;
    int level_ = 0;
    int attempt_ = 0;
    double lastProgress_ = 0.0;
    std::string trace_;
};

}  // namespace sl::sim
