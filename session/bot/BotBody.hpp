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

// An enemy as the bot knows it: what it saw of it, and when.
struct KnownEnemy {
    sl::Ref<sl::GameObject> object;  // the enemy; reads as none once its body is gone
    glm::vec3 feet{0.0f};            // where it stood when last seen
    glm::vec3 head{0.0f};            // the centre of its head then
    glm::vec3 chest{0.0f};           // the centre of its body then
    bool zombie = false;             // it looks like a zombie (walks up to strike)
    bool inSight = false;            // seen at the last look
    bool down = false;               // seen falling (its marker went); no longer a threat
    double firstSeen = 0.0;          // unscaled time it came into sight this time
    double lastSeen = 0.0;           // unscaled time it was last in sight
    float distance = 0.0f;           // from the bot's eye when last seen

    // Seen at the last look, for at least `reaction` seconds.
    bool noticed(double now, float reaction) const {
        return inSight && !down && now - firstSeen >= reaction;
    }
};

// Ammunition lying where the bot saw it.
struct KnownPickup {
    sl::Ref<sl::GameObject> object;  // none once it has been collected
    glm::vec3 position{0.0f};
};

// The bot's eyes and hands in one "GamePlay" level: what a player could see on the screen,
// and the input a person would give (keys, look motion, finger taps on canvas controls).
//
// Usage, once per frame before Runtime::frame: beginFrame() (false: nothing to play, do
// nothing more), then any eyes and hands calls, then endFrame(), which queues the frame's
// input. Hands calls between beginFrame and endFrame describe this frame's input: a key asked
// to be held is held while it is asked for every frame and released in the first frame it is
// not; the look and walk calls add this frame's look motion and movement keys.
//
// What it sees: enemies with a minimap marker that are inside the camera's view cone and not
// hidden behind anything (a ray from the eye to the head or the body), looked at every
// kSightInterval; the minimap's dots as world positions; ammunition pick-ups in view; its own
// health, gun, ammunition, grenades and health packs; which canvas objects are shown. It never
// reads an enemy's brain or health.
class BotBody {
public:
    static constexpr float kSightInterval = 0.1f;   // unscaled seconds between looks
    static constexpr float kPickupInterval = 0.5f;  // between looks for pick-ups
    static constexpr float kRepathInterval = 0.5f;  // at most one path query per this
    static constexpr float kSightRange = 80.0f;     // world units
    static constexpr float kViewHalfAngle = 50.0f;  // degrees off the view still seen
    static constexpr int kTapPointer = 5;           // the finger tapping canvas controls

    BotBody(sl::Runtime& runtime, const BotSkill& skill, std::uint64_t seed);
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
    // The ray from the eye along the view hits `target`'s hierarchy first, within `range`.
    bool onCrosshair(const sl::GameObject& target, float range) const;
    // The distance to walk on the level's mesh is known and clear: a path from here reaches
    // `goal`. Costs a path query: at most now and then.
    bool reachable(const glm::vec3& goal) const;
    // The nearest walkable point within `reach`, or `point` itself without a mesh.
    glm::vec3 walkable(const glm::vec3& point, float reach = 2.0f) const;

    // ---- hands ---------------------------------------------------------------------------
    // Turns the view toward `point` at the skill's turn rate at most; true once the view
    // points within `toleranceDegrees` of it.
    bool lookAt(const glm::vec3& point, float toleranceDegrees = 1.0f);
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

    void findLevel();
    void seeSelf();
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
