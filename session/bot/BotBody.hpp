#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "kit/controls/PlayerActions.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/ui/CanvasLayout.hpp"
#include "session/bot/BotSkill.hpp"

namespace sl {
class GameObject;
class InputQueue;
class NavMeshSurface;
class Runtime;
}  // namespace sl

namespace kit {
class Player;
class Weapon;
class WeaponHolder;
class Minimap;
}  // namespace kit

namespace game::bot {

// An enemy as the bot knows it: what it saw of it, and when. Only an enemy the bot has
// noticed on the screen is known; where it is is where it was last seen.
struct KnownEnemy {
    sl::Ref<sl::GameObject> object;  // the enemy; reads as none once its body is gone
    glm::vec3 feet{0.0f};            // where it stood when last seen
    glm::vec3 head{0.0f};            // the centre of its head then
    glm::vec3 chest{0.0f};           // the centre of its body then
    bool zombie = false;             // it looks like a zombie (walks up to strike)
    glm::vec3 velocity{0.0f};        // as it moved between the last two looks
    bool inSight = false;            // seen at the last look
    bool headShows = false;          // its head was in plain view then (its body may be hidden)
    bool down = false;               // seen falling (its marker went); no longer a threat
    double firstSeen = 0.0;          // unscaled time it was noticed this time
    double lastSeen = 0.0;           // unscaled time it was last in sight
    double actAt = 0.0;              // unscaled time the bot can act on it: noticed plus reaction
    float distance = 0.0f;           // from the bot's eye when last seen

    // In sight at the last look and reacted to.
    bool noticed(double now) const { return inSight && !down && now >= actAt; }
};

// Ammunition lying where the bot saw it.
struct KnownPickup {
    sl::Ref<sl::GameObject> object;  // none once it has been collected
    glm::vec3 position{0.0f};
};

// How the hands reach the game: the touch rig on glass as a phone delivers it, or the keys and
// the mouse of a desktop.
enum class BotInput { Touch, Desktop };

// The bot's eyes and hands in one "GamePlay" level: what a player could see on the screen,
// and the input a person would give (keys, look motion, finger taps on canvas controls).
//
// Usage, once per frame before Runtime::frame: beginFrame() (false: nothing to play, do
// nothing more), then any eyes and hands calls, then endFrame(), which queues the frame's
// input. Hands calls between beginFrame and endFrame describe this frame's input: a key asked
// to be held is held while it is asked for every frame and released in the first frame it is
// not; the look and walk calls add this frame's look motion and movement keys.
//
// What it sees: enemies with a minimap marker that are on the screen (inside the camera's
// field of view at the screen's aspect) and not hidden behind anything (a ray from the eye to
// the head or the body), looked at every kSightInterval. An enemy on the screen is noticed by a
// chance per look that grows with its size on the screen, its nearness to the middle and the
// time it has been there; the bot keeps track of at most the skill's `tracked` enemies, and can
// act on one a reaction time after noticing it (longer with more to choose from). The minimap's
// dots as world positions; ammunition pick-ups in view; its own health, gun, ammunition,
// grenades and health packs; which canvas objects are shown. It never reads an enemy's brain or
// health.
//
// Its hand moves the view as a person's does (aimAt): aimed movements whose time follows
// Fitts' law, ending off the target by a spread that grows with their length (and a little
// past it), each followed by a corrective one, and a pursuit of a moving target that follows
// only a share of its motion.
class BotBody {
public:
    static constexpr float kSightInterval = 0.1f;        // unscaled seconds between looks
    static constexpr float kPickupInterval = 0.5f;       // between looks for pick-ups
    static constexpr float kRepathInterval = 0.5f;       // at most one path query per this
    static constexpr float kSightRange = 80.0f;          // world units: fog and the screen's pixels
    static constexpr float kDefaultFieldOfView = 60.0f;  // vertical, without a camera
    static constexpr float kDefaultAspect = 16.0f / 9.0f;  // without a screen size
    static constexpr int kTapPointer = 5;                  // the finger tapping canvas controls

    static constexpr int kStickPointer = 0;  // touch: the thumb on the movement stick
    static constexpr int kLookPointer = 1;   // touch: the thumb dragging to look

    BotBody(sl::Runtime& runtime, const BotSkill& skill, std::uint64_t seed,
            BotInput input = BotInput::Desktop);
    // Lets go of every key it holds and takes a finger still down off without a click (a tap
    // left half done is cancelled, never completed), so a bot that goes leaves no input behind.
    // REQUIRES: the runtime outlives the body.
    ~BotBody();
    BotBody(const BotBody&) = delete;
    BotBody& operator=(const BotBody&) = delete;

    // Starts the frame: finds the level's player (a new level or a restart forgets what was
    // seen) and looks round when due. False when no live player is there to play.
    [[nodiscard]] bool beginFrame();
    // Queues the frame's input: key presses and releases, look motion, finger taps.
    void endFrame();

    // ---- what it knows -------------------------------------------------------------------
    sl::Runtime& runtime() const { return runtime_; }
    const BotSkill& skill() const { return skill_; }
    sl::Random& random() { return random_; }
    double now() const;          // unscaled seconds
    float frameSeconds() const;  // the unscaled length of the last frame
    bool paused() const;         // the game's time stands (a panel or an offer is up)
    bool dead() const;
    int level() const { return level_; }  // the level being played (the stored "level")
    // A new player appeared at the last beginFrame (a level started or restarted).
    bool restarted() const { return restarted_; }

    // Where it stands and looks, as the frame began (its input takes effect in the frame).
    glm::vec3 position() const { return position_; }   // feet
    glm::vec3 eye() const { return eye_; }             // the camera
    glm::vec3 viewDirection() const { return view_; }  // unit
    float yaw() const;                                 // degrees, +Z 0, +X 90
    float pitch() const;                               // degrees, up positive
    float health() const;
    float fullHealth() const;  // the hit points the level started with

    const kit::Weapon* gun() const;  // the gun in hand, or nullptr
    int magazine() const;
    int magazineSize() const;
    int reserve() const;
    int rounds() const;  // magazine and reserve together
    bool reloading() const;
    bool throwing() const;  // a grenade throw is under way
    int grenades() const;
    int healthPacks() const;
    // Owned guns other than the one in hand that still have rounds.
    int otherLoadedGuns() const;
    // The weapon number of the owned gun with rounds that does the most damage a second (the
    // shop lists what each gun does), or -1 when none has rounds.
    int bestLoadedGun() const;

    // Enemies seen in this level, in the order they were first seen. Enemies seen falling stay,
    // marked down, until their bodies go.
    const std::vector<KnownEnemy>& enemies() const { return enemies_; }
    // The minimap's dots as world positions on the ground (the bot's height), this frame.
    const std::vector<glm::vec3>& radar() const { return radar_; }
    const std::vector<KnownPickup>& pickups() const { return pickups_; }

    // The canvas or scene object at `path` is shown (active in the hierarchy).
    bool shown(std::string_view path) const;
    // The movement stick is shown: the bot may walk (a phone player could not otherwise).
    bool canWalk() const;
    // The weapon button is shown: the bot may change guns.
    bool canChangeGun() const;
    // Something other than `target` stands on the line of the view nearer than `distance`: a
    // friend, a wall, a post the player sees in front of it.
    bool lineBlocked(const sl::GameObject& target, float distance) const;
    // The distance to walk on the level's mesh is known and clear: a path from here reaches
    // `goal`. Costs a path query: at most now and then.
    bool reachable(const glm::vec3& goal) const;
    // The nearest walkable point within `reach`, or `point` itself without a mesh.
    glm::vec3 walkable(const glm::vec3& point, float reach = 2.0f) const;

    // ---- hands ---------------------------------------------------------------------------
    // Turns the view toward `point` at the skill's turn rate at most; true once the view
    // points within `toleranceDegrees` of it.
    bool lookAt(const glm::vec3& point, float toleranceDegrees = 1.0f);
    // The hand aims at `point`, a target `radiusDegrees` across its half, moving at `velocity`
    // (world units a second, as seen): aimed movements and their corrections, and pursuit.
    // Returns the angle, degrees, between the view and the point as the bot believes it (what
    // it sees of its crosshair on the target), or a large number while a movement is fast.
    float aimAt(const glm::vec3& point, float radiusDegrees, const glm::vec3& velocity);
    // Forgets the movement under way (a new target: the next aimAt plans afresh).
    void releaseAim() { reach_.active = false; }
    // The screen's view: the vertical field of view and tangents of its half angles.
    float fieldOfView() const;
    // Whether `point` lies on the screen, and its angle off the middle (degrees) when it does.
    bool onScreen(const glm::vec3& point, float* offMiddle = nullptr) const;
    // Turns by these angles at the turn rate at most.
    void turn(float yawDegrees, float pitchDegrees);
    // Walks toward `goal` along the level's navigation mesh (holding the movement keys toward
    // the next corner, whichever way the view points); true once within `within` of it.
    bool walkTo(const glm::vec3& goal, float within = 0.6f, bool run = false);
    // Holds the movement keys toward `direction` (world, horizontal part) this frame.
    void moveToward(const glm::vec3& direction, bool run = false);
    // No movement this frame (the default when no walk call is made).
    void stop();
    // Walking has made no headway for a second.
    bool stuck() const { return stuck_; }

    void holdKey(int code);
    void tapKey(int code);
    void hold(kit::PlayerAction action) { holdKey(kit::actionKeys(action).key); }
    void tap(kit::PlayerAction action) { tapKey(kit::actionKeys(action).key); }
    // Where a tap lands on a control.
    enum class TapAim {
        Uncovered,  // its centre, or else a part of it that nothing covers (sl::tapPoint)
        Centre,     // its centre, whatever lies over it: a picture with a tap area laid on it
    };
    // A finger taps the canvas control at `path`: down in this frame, up in the next. False
    // when it is not shown, is covered whole, or a tap is under way.
    bool pressControl(std::string_view path, TapAim aim = TapAim::Uncovered);
    bool pressControl(const sl::GameObject& control, TapAim aim = TapAim::Uncovered);
    bool tapping() const { return tapUpPending_; }

private:
    struct CachedPath {
        std::string path;
        sl::Ref<sl::GameObject> object;
    };

    // A movement of the hand in the view's angles (yaw, pitch), degrees: from, to, over time.
    struct Reach {
        bool active = false;
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};
        double start = 0.0;
        float seconds = 0.0f;
        glm::vec2 goal{0.0f};  // where it was meant to go
        float belief = 0.0f;   // the error the bot sees of its aim at the end, degrees
    };
    // An enemy on the screen, not yet noticed.
    struct Glimpse {
        sl::Ref<sl::GameObject> object;
        double since = 0.0;
        bool seen = false;  // on the screen at this look
    };

    // A button of the touch rig that stands for a key, and the finger on it.
    struct RigButton {
        int key = 0;
        sl::Ref<sl::GameObject> object;
        int pointer = -1;
        bool down = false;
        bool upNext = false;  // a tap: up in the next frame
    };

    void findLevel();
    void findRig();
    void touchFrame(sl::InputQueue& queue);
    void liftFingers(bool cancel);
    RigButton* rigButton(int key);
    void seeSelf();
    void notice(sl::GameObject& object, double t);
    bool detect(const glm::vec3& chest, float distance, double since, double t);
    void forget();
    void look();
    void readRadar();
    void seePickups();
    bool visible(const sl::GameObject& target, const glm::vec3& point) const;
    sl::GameObject* objectAt(std::string_view path) const;
    void wantKey(int code);

    sl::Runtime& runtime_;
    BotSkill skill_;
    sl::Random random_;

    sl::Ref<kit::Player> player_;
    sl::Ref<kit::WeaponHolder> holder_;
    sl::Ref<kit::Minimap> minimap_;
    sl::Ref<sl::NavMeshSurface> surface_;
    int level_ = 0;
    bool restarted_ = false;
    glm::vec3 position_{0.0f};
    glm::vec3 eye_{0.0f};
    glm::vec3 view_{0.0f, 0.0f, 1.0f};

    double nextLook_ = 0.0;
    double nextPickupLook_ = 0.0;
    std::vector<KnownEnemy> enemies_;
    std::vector<Glimpse> glimpses_;
    Reach reach_;
    glm::vec2 tremor_{0.0f};  // the hand's drift round its aim, degrees

    // Touch: the rig's buttons, the stick and the look area, found once a level.
    BotInput input_;
    std::vector<RigButton> buttons_;
    bool rigFound_ = false;
    double nextRig_ = 0.0;
    glm::vec2 stickCentre_{0.0f};
    float stickReach_ = 0.0f;  // pointer pixels of a full push
    bool stickDown_ = false;
    glm::vec2 stickWant_{0.0f};  // this frame's push: x right, y forward
    glm::vec2 stickAt_{0.0f};
    bool hasLookArea_ = false;
    glm::vec2 lookMin_{0.0f};
    glm::vec2 lookMax_{0.0f};
    glm::vec2 lookAnchor_{0.0f};
    bool lookDown_ = false;
    glm::vec2 lookAt_{0.0f};
    double lookedAt_ = 0.0;  // unscaled time the look thumb last moved
    std::vector<glm::vec3> radar_;
    std::vector<KnownPickup> pickups_;
    bool pickupsListed_ = false;
    std::vector<KnownPickup> allPickups_;  // every pick-up of the level, seen or not

    // This frame's input.
    std::vector<int> wanted_;  // keys to hold
    std::vector<int> held_;    // keys held since the last endFrame
    std::vector<int> taps_;
    glm::vec2 lookDegrees_{0.0f};
    bool tapDown_ = false;
    glm::vec2 tapAt_{0.0f};
    bool tapUpPending_ = false;

    // Walking.
    std::vector<glm::vec3> corners_;
    std::size_t corner_ = 0;
    glm::vec3 pathGoal_{0.0f};
    bool hasPath_ = false;
    double nextPath_ = 0.0;
    glm::vec3 progressFrom_{0.0f};
    double progressSince_ = 0.0;
    bool stuck_ = false;
    bool walkedThisFrame_ = false;

    mutable std::vector<CachedPath> paths_;
    mutable std::vector<glm::vec3> scratchPath_;
    std::vector<sl::CanvasRect> layout_;  // storage reused by pressControl
};

}  // namespace game::bot
