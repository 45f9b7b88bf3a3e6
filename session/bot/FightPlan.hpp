#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "runtime/core/Object.hpp"
#include "session/bot/BotPlan.hpp"

namespace sl {
class GameObject;
}

namespace game::bot {

class BotBody;
struct BotStats;
struct KnownEnemy;
struct KnownPickup;

// The bot's fighting, and its moving when the level's plan leaves that to it: picks the
// enemy to fight among those it has noticed and reacted to, moves the view onto its head or
// body with the hand's aimed movements (BotBody::aimAt) and fires when it believes the
// crosshair is on it, within the skill's tolerance; backs away
// from zombies that come close; throws a grenade at a group; reloads, changes guns, walks to
// ammunition and uses health packs when nothing threatens. With no enemy in sight it hunts
// (walks to where one was last seen, or toward the radar's dots; with neither, it looks round
// once and then searches the level, walking toward the open ground farthest from where it has
// been), holds and scans, or walks where the plan says.
class FightPlan {
public:
    static constexpr float kZombieKeepAway = 6.0f;  // backs off from a zombie this close
    static constexpr float kGroupSpread = 4.0f;     // enemies this close together are a group
    static constexpr float kGrenadeMin = 8.0f;      // throwable distances to a group
    static constexpr float kGrenadeMax = 22.0f;
    static constexpr float kHuntMemorySeconds = 12.0f;  // a last-seen place is worth walking to
    static constexpr float kSwitchMargin = 3.0f;        // another enemy this much nearer is fought
    static constexpr float kCloseContact = 10.0f;       // a radar dot this near is turned to
    static constexpr float kBlockedSeconds = 0.4f;  // aimed this long at a hidden enemy: step aside
    static constexpr float kContactPatience = 2.5f;  // a hidden radar dot is faced this long
    static constexpr float kSideFlipSeconds = 1.5f;  // a sidestep goes one way this long
    static constexpr float kLookRoundSeconds =
        4.0f;                                    // nothing known: a turn round before searching
    static constexpr float kSearchStep = 16.0f;  // a search walks this far at a time
    static constexpr float kSearchLegSeconds = 12.0f;  // and picks another goal after this long
    static constexpr int kTrailLength = 48;            // places it has been, one a second

    // What the fight did in the last frame, for a trace of the bot.
    enum class Doing {
        Plan,             // the level's plan moved the body itself
        Fight,            // aiming at and shooting a target
        Grenade,          // throwing at a group
        BackOff,          // backing away from zombies
        StepAside,        // something stands in the line: stepping aside to see past it
        FaceRadarDot,     // turning to a close dot on the radar that nothing in view explains
        FetchAmmunition,  // walking onto a box it has seen
        GoTo,             // walking where the plan says
        Hold,             // holding, sweeping the view round
        HuntRadarDot,     // walking toward the radar's nearest dot
        HuntLastSeen,     // walking to where an enemy was last seen
        LookRound,        // nothing known: one turn round before searching
        Search,           // nothing known: walking the level to find who is left
    };
    struct Status {
        Doing doing = Doing::Plan;
        // While fighting: the target as last seen, and the aim the bot believes it has.
        float targetDistance = 0.0f;
        bool zombie = false;
        bool head = false;           // aiming at the head, else the body
        float offDegrees = 0.0f;     // between the view and the aimed point (large: moving)
        float withinDegrees = 0.0f;  // it fires within this
        bool lineBlocked = false;    // something else stands in the line of the view
        glm::vec3 goal{0.0f};        // where it walks (go to, hunt, search, fetch)
    };
    static const char* name(Doing doing);

    explicit FightPlan(BotStats& stats) : stats_(stats) {}

    // The level (re)started: forgets the fight under way.
    void reset();
    // One frame as `step` asks. REQUIRES: body.beginFrame() returned true this frame.
    void act(BotBody& body, const PlanStep& step);
    // What the last act() did.
    const Status& status() const { return status_; }

private:
    const KnownEnemy* chooseTarget(const BotBody& body) const;
    const glm::vec3* unseenContact(const BotBody& body) const;
    void fight(BotBody& body, const KnownEnemy& target, const PlanStep& step);
    bool keepAway(BotBody& body);
    bool throwAtGroup(BotBody& body);
    void roam(BotBody& body, const PlanStep& step);
    void scan(BotBody& body);
    void search(BotBody& body, const PlanStep& step);
    void leaveTrail(const BotBody& body);
    void sidestep(BotBody& body);
    bool fetchAmmunition(BotBody& body, const PlanStep& step);
    void useItems(BotBody& body, bool threatened);
    void countShots(const BotBody& body);
    bool due(double& next, double now, double interval);

    BotStats& stats_;
    Status status_;
    sl::Ref<sl::GameObject> target_;  // the enemy being fought
    double readyAt_ = 0.0;            // no shot before this: attention shifting to a new target
    bool forHead_ = false;            // aims at the target's head, else its body
    double lastThreat_ = -100.0;      // unscaled time an enemy was last noticed
    double nextItem_ = 0.0;           // reload, gun change and pack presses are paced
    double nextGrenade_ = 0.0;
    double nextFlee_ = 0.0;
    glm::vec3 fleeTo_{0.0f};
    bool fleeing_ = false;
    float scanDirection_ = 1.0f;
    double blockedSince_ = -1.0;        // unscaled time the aimed line was first blocked
    double contactSince_ = -1.0;        // unscaled time a hidden radar dot was first faced
    double ignoreContactsUntil_ = 0.0;  // hidden radar dots are left be until then
    double nextSideFlip_ = 0.0;
    float side_ = 1.0f;  // the way a sidestep goes: +1 right, -1 left
    int lastMagazine_ = -1;
    int lastGunNumber_ = -1;
    int lastPacks_ = -1;
    int lastGrenades_ = -1;
    double nothingKnownSince_ = -1.0;  // unscaled time the hunt last had nothing to go on
    bool searching_ = false;           // walking to searchGoal_
    glm::vec3 searchGoal_{0.0f};
    double searchLegEnds_ = 0.0;
    std::array<glm::vec3, kTrailLength> trail_{};  // where it has been, a ring
    int trailSize_ = 0;
    int trailNext_ = 0;
    double nextTrail_ = 0.0;
};

}  // namespace game::bot
