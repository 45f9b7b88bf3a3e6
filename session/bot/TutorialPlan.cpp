/*
 * Turns the hint panel on screen into one frame of input for the bot. A step first looks for a
 * noticed enemy nearby; failing that, it matches the words of the shown panels against a table,
 * then either works the control itself or returns a walk to a landmark. Nothing records that a
 * drill was done, so its input is repeated each frame until the panel changes.
 */
#include "session/bot/TutorialPlan.hpp"

#include <array>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/ui/Text.hpp"
#include "session/bot/BotBody.hpp"
#include "session/bot/Threat.hpp"

namespace game::bot {

namespace {

constexpr std::string_view kCanvas = "Levels/Level01/TutorialCanvas";
constexpr std::string_view kJeep = "Levels/Level01/Jeep";
constexpr std::string_view kKeyCrate = "Levels/Level01/KeyCrate";
constexpr std::string_view kPackButton = "Canvas/GamePlay/UseHealth";
constexpr std::string_view kRadar = "Canvas/GamePlay/Minimap";

constexpr float kJeepStandOff = 2.0f;   // from the jeep's middle: beside its body
constexpr float kCrateStandOff = 1.8f;  // from the crate's middle
constexpr float kArrived = 0.5f;

struct Asks {
    std::string_view words;  // what the panel's text says
    TutorialPlan::Drill drill;
};

// The more particular words first: "walk" alone is the first drill, "walk up to the jeep" not.
constexpr std::array<Asks, 9> kAsks{{
    {"green jeep", TutorialPlan::Drill::Jeep},
    {"key crate", TutorialPlan::Drill::Crate},
    {"look around", TutorialPlan::Drill::Look},
    {"to aim", TutorialPlan::Drill::Aim},
    {"fire", TutorialPlan::Drill::Fire},
    {"health pack", TutorialPlan::Drill::Pack},
    {"jump", TutorialPlan::Drill::Jump},
    {"radar", TutorialPlan::Drill::Radar},
    {"to walk", TutorialPlan::Drill::Walk},
}};

// Switches off moving, shooting, turning and item use, so that the input a drill gives directly is
// the only input this plan asks for.
PlanStep handsOnly() {
    PlanStep s;
    s.move = PlanStep::Move::None;
    s.fight = false;
    s.turnView = false;
    s.useItems = false;
    return s;
}

}  // namespace

TutorialPlan::TutorialPlan() : jeep_(kJeep), crate_(kKeyCrate) {}

// The first entry found anywhere in the text wins, and case counts: "Jump" does not match "jump".
TutorialPlan::Drill TutorialPlan::drillFor(std::string_view text) {
    for (const Asks& asks : kAsks)
        if (text.find(asks.words) != std::string_view::npos) return asks.drill;
    return Drill::None;
}

TutorialPlan::Drill TutorialPlan::shownDrill(const BotBody& body) {
    if (!lookedUp_) {
        lookedUp_ = true;
        canvas_ = body.runtime().objectAtPath(kCanvas);
    }
    const sl::GameObject* canvas = canvas_.get();
    if (!canvas || !canvas->activeInHierarchy()) return Drill::None;
    for (const auto& panel : canvas->children()) {
        if (!panel->activeInHierarchy()) continue;
        const sl::Text* text = panel->getComponentInChildren<sl::Text>();
        if (!text) continue;
        // A panel whose words match nothing is passed over, so a later sibling can still name the
        // drill.
        if (const Drill drill = drillFor(text->text); drill != Drill::None) return drill;
    }
    return Drill::None;
}

PlanStep TutorialPlan::walkUpTo(BotBody& body, Drill drill, Landmark& landmark, float standOff) {
    if (!landmark.shown(body)) return handsOnly();
    // The approach point depends on the side the bot stands on, so it is chosen once per drill and
    // stays put while the bot walks. Both walks share goal_, and a change of drill is what
    // replaces it.
    if (goalFor_ != drill) {
        goalFor_ = drill;
        goal_ = landmark.approach(body, standOff);
    }
    PlanStep s = PlanStep::goTo(goal_, kArrived, false);
    s.useItems = false;
    return s;
}

PlanStep TutorialPlan::step(BotBody& body) {
    // Comes before the panel is read, so no drill input is given while a noticed enemy is within
    // range.
    if (nearestThreat(body, kThreatRange)) {
        PlanStep fight;
        fight.move = PlanStep::Move::Hold;
        return fight;
    }
    const PlanStep hands = handsOnly();
    switch (shownDrill(body)) {
        case Drill::None: {
            PlanStep wait = hands;
            // With no panel up there is no drill to disturb, so item use is allowed again.
            wait.useItems = true;
            return wait;
        }
        case Drill::Walk:
            body.moveToward(body.viewDirection());
            return hands;
        case Drill::Look:
            // Scaled by the frame's length to keep the sweep even: a rate of 120 degrees a second
            // gives 120 * 0.5 / 60 = 1 degree in a sixtieth of a second.
            body.turn(body.skill().turnRateDegrees * kLookSpeed * body.frameSeconds(), 0.0f);
            return hands;
        case Drill::Jeep:
            return walkUpTo(body, Drill::Jeep, jeep_, kJeepStandOff);
        case Drill::Aim:
            body.hold(kit::PlayerAction::Zoom);
            return hands;
        case Drill::Fire:
            body.hold(kit::PlayerAction::Fire);
            return hands;
        case Drill::Pack:
            (void)body.pressControl(kPackButton);
            return hands;
        case Drill::Jump:
            body.tap(kit::PlayerAction::Jump);
            return hands;
        case Drill::Crate:
            return walkUpTo(body, Drill::Crate, crate_, kCrateStandOff);
        case Drill::Radar:
            // The radar's tap area lies, unseen, over the minimap: tap the minimap itself.
            (void)body.pressControl(kRadar, BotBody::TapAim::Centre);
            return hands;
    }
    return hands;
}

}  // namespace game::bot
