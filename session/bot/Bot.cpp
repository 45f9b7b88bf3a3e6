/*
 * Plays a level by running one sense, decide and act cycle per frame. act() lets BotBody read the
 * game, asks the level's plan for a step, has FightPlan carry it out, and closes with
 * BotBody::endFrame, which queues the input. While the game is paused the plans are skipped and
 * only panels are answered. answering_ links the two states: it is set when an offer is accepted,
 * and the first unpaused frame afterwards counts as its payment.
 */
#include "session/bot/Bot.hpp"

#include <fmt/format.h>

#include <iterator>

#include "game/play/GameManager.hpp"
#include "kit/player/Player.hpp"
#include "kit/weapons/Weapon.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "session/bot/BotBody.hpp"
#include "session/bot/BotPlan.hpp"
#include "session/bot/FightPlan.hpp"

namespace game::bot {

namespace {

// An accepted video that has not paid within this long is given up: the offer is declined.
constexpr double kVideoPatienceSeconds = 40.0;
// A paid offer shown again within this long is declined.
constexpr double kOfferAgainSeconds = 2.0;

// Looks at direct children only and returns the first match, or null.
const sl::GameObject* childNamed(const sl::GameObject& parent, std::string_view name) {
    for (const auto& child : parent.children())
        if (child->name() == name) return child.get();
    return nullptr;
}

}  // namespace

Bot::Bot(sl::Runtime& runtime, BotOptions options)
    : runtime_(runtime),
      options_(options),
      body_(std::make_unique<BotBody>(runtime, options.skill, options.seed, options.input)),
      fight_(std::make_unique<FightPlan>(stats_)),
      traceStart_(runtime.time().unscaledTime) {}

// Defined here because the header only forward-declares the plan types, and unique_ptr needs them
// complete to delete them.
Bot::~Bot() = default;

void Bot::act() {
    if (runtime_.activeScene() == nullptr) return;
    BotBody& body = *body_;
    // Without a player there is no frame to close. Once this succeeds, each way out calls
    // endFrame(), which also releases keys nobody asked for again.
    if (!body.beginFrame()) return;
    if (options_.idle) {
        // Stands still; only an offer that stops the game is declined, so the level goes on.
        if (body.paused()) answerPanels();
        return body.endFrame();
    }
    // A new player means a new level or a restart, so the plan and the fight state start over.
    if (body.restarted() || !plan_) {
        plan_ = planFor(body.level());
        fight_->reset();
        nextTrace_ = 0.0;
    }
    if (body.dead()) return body.endFrame();
    if (body.paused()) {
        answerPanels();
        return body.endFrame();
    }
    // Time runs again after an accepted offer, so it is taken as paid. The time noted lets
    // answer() refuse the same panel if it comes straight back.
    if (answering_) {
        paid_ = answering_;
        paidAt_ = body.now();
        answering_ = {};
    }
    const PlanStep step = plan_->step(body);
    fight_->act(body, step);
    if (options_.trace && body.now() >= nextTrace_) traceFrame();
    body.endFrame();
}

void Bot::traceFrame() {
    const BotBody& body = *body_;
    nextTrace_ = body.now() + 1.0;
    int sees = 0;
    for (const KnownEnemy& known : body.enemies()) sees += known.inSight && !known.down;
    const kit::Weapon* gun = body.gun();
    auto out = std::back_inserter(*options_.trace);
    fmt::format_to(out, "{:7.1f} at {:.1f} {:.1f} facing {:.0f} health {:.0f}/{:.0f} {} {}/{} ",
                   body.now() - traceStart_, body.position().x, body.position().z, body.yaw(),
                   body.health(), body.fullHealth(), gun ? gun->gameObject().name() : "no gun",
                   body.magazine(), body.rounds());
    fmt::format_to(out, "sees {} knows {} radar {}: ", sees, body.enemies().size(),
                   body.radar().size());
    const FightPlan::Status& s = fight_->status();
    fmt::format_to(out, "{}", FightPlan::name(s.doing));
    using Doing = FightPlan::Doing;
    if (s.doing == Doing::Fight || s.doing == Doing::Grenade) {
        fmt::format_to(out, " {} {:.1f} away, {}", s.zombie ? "zombie" : "soldier",
                       s.targetDistance, s.head ? "head" : "body");
        // A value of 180 or more, such as the 1e9 that BotBody::aimAt returns while the view is
        // still travelling, prints as moving.
        if (s.offDegrees < 180.0f)
            fmt::format_to(out, ", aim off {:.1f} (fires within {:.1f})", s.offDegrees,
                           s.withinDegrees);
        else
            fmt::format_to(out, ", aim moving");
    }
    if (s.lineBlocked) fmt::format_to(out, ", line blocked");
    if (s.doing != Doing::Fight && s.doing != Doing::Grenade && s.doing != Doing::Plan &&
        s.doing != Doing::Hold && s.doing != Doing::LookRound && s.doing != Doing::StepAside)
        fmt::format_to(out, " toward {:.1f} {:.1f}", s.goal.x, s.goal.z);
    *options_.trace += '\n';
}

// At most one panel is dealt with per frame: answer() returns true for a panel that is up, even
// when it merely waits, and that ends the search.
void Bot::answerPanels() {
    const kit::Player* player = kit::Player::instance(runtime_);
    const GameManager* manager = GameManager::shared(runtime_).instance.get();
    if (manager && answer(manager->AdsNotAvailable.get(), true, Panel::Notice)) return;
    const bool watch = options_.watchVideos && !options_.idle;
    if (player && answer(player->HealthRewardPanel.get(), watch, Panel::HealthOffer)) return;
    if (manager) (void)answer(manager->BulletsZeroPanel.get(), watch, Panel::AmmunitionOffer);
}

bool Bot::answer(sl::GameObject* panel, bool accept, Panel kind) {
    const bool isOffer = kind != Panel::Notice;
    if (!panel || !panel->activeInHierarchy()) return false;
    // This is unscaled time, so patience keeps running out while the game is paused.
    const double now = body_->now();
    // An offer back straight after it paid would only come back again: let it go.
    if (isOffer && paid_.get() == panel && now - paidAt_ < kOfferAgainSeconds &&
        answering_.get() != panel)
        accept = false;
    // An offer accepted at 100 s is left alone until 140 s; after that Decline is pressed instead.
    if (isOffer && answering_.get() == panel && accept) {
        // Accepted: the video is on. Wait for it, and give up on it after a while.
        if (now - answeredAt_ < kVideoPatienceSeconds) return true;
        accept = false;
    }
    const sl::GameObject* button = childNamed(*panel, !isOffer ? "Ok"
                                                      : accept ? "Accept"
                                                               : "Decline");
    // A press can be refused while the previous tap is unfinished. Nothing is counted then, and
    // the next frame tries again.
    if (!button || !body_->pressControl(*button)) return true;
    if (isOffer) {
        ++(accept ? stats_.offersTaken : stats_.offersDeclined);
        if (kind == Panel::HealthOffer)
            ++(accept ? stats_.healthOffersTaken : stats_.healthOffersDeclined);
        else
            ++(accept ? stats_.ammunitionOffersTaken : stats_.ammunitionOffersDeclined);
        // Declining clears answering_, so the game resuming is not mistaken for a payment.
        answering_ = accept ? panel : nullptr;
        answeredAt_ = now;
    }
    return true;
}

}  // namespace game::bot
