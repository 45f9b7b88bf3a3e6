#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/core/Object.hpp"
#include "session/bot/BotBody.hpp"
#include "session/bot/BotSkill.hpp"

namespace sl {
class GameObject;
class Runtime;
}  // namespace sl

namespace game::bot {

class BotBody;
class BotPlan;
class FightPlan;

struct BotOptions {
    BotSkill skill;           // how well it plays
    std::uint64_t seed = 0;   // the same seed, the same game
    bool idle = false;        // stands where it spawned; declines the offers that stop the game
    bool watchVideos = true;  // accepts an in-level video offer (low health, no bullets)
    BotInput input = BotInput::Desktop;  // the touch rig, or keys and the mouse
    // When set, a line is added to it once a second of play (unscaled time, counted from the
    // bot's construction) saying what the bot sees and does: for a person to read why a level
    // goes as it does. Tracing changes nothing the bot does.
    std::string* trace = nullptr;
};

// What the bot did in the level it plays.
struct BotStats {
    int shotsFired = 0;       // fire presses that shot
    int grenadesThrown = 0;   // grenade presses
    int reloads = 0;          // reload presses
    int offersTaken = 0;      // video offers accepted
    int offersDeclined = 0;   // video offers declined
    int healthPacksUsed = 0;  // use-pack presses
    // The same answers by offer: the low-health video and the no-bullets video.
    int healthOffersTaken = 0;
    int healthOffersDeclined = 0;
    int ammunitionOffersTaken = 0;
    int ammunitionOffersDeclined = 0;
};

// A player of one "GamePlay" level that acts only as a person can: each call to act() reads
// what the player could see on the screen (enemies in view or on the minimap, pick-ups, the
// objective, its own health and ammunition, the panels shown) and queues that frame's input
// on the runtime's input queue (keys, look motion, presses on the touch controls). Call act()
// between frames, before each Runtime::frame; it does nothing outside a level.
class Bot {
public:
    Bot(sl::Runtime& runtime, BotOptions options);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    void act();

    const BotStats& stats() const { return stats_; }
    const BotOptions& options() const { return options_; }
    // Its eyes and hands (for plans and tools).
    BotBody& body() { return *body_; }

private:
    // While time stands for an offer or a notice: answers it as a finger would.
    void answerPanels();
    void traceFrame();
    enum class Panel { Notice, HealthOffer, AmmunitionOffer };
    bool answer(sl::GameObject* panel, bool accept, Panel kind);

    sl::Runtime& runtime_;
    BotOptions options_;
    BotStats stats_;
    std::unique_ptr<BotBody> body_;
    std::unique_ptr<FightPlan> fight_;
    std::unique_ptr<BotPlan> plan_;
    sl::Ref<sl::GameObject> answering_;  // the offer panel accepted and not yet paid
    double answeredAt_ = -1.0;           // unscaled time of that answer
    sl::Ref<sl::GameObject> paid_;       // the offer panel last paid
    double paidAt_ = -1.0;               // unscaled time the game went on after it
    double nextTrace_ = 0.0;             // unscaled time of the next trace line
    double traceStart_ = 0.0;  // unscaled time the bot came: the trace's times count from it
};

}  // namespace game::bot
