#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class Text;
class Image;
class CharacterController;
}  // namespace sl

namespace kit {

class Player;
class TouchJoystick;
class TouchLookArea;
class TouchLookArea;
class WeaponHolder;

// Player's class-wide field, alive for the life of the runtime.
struct PlayerShared {
    sl::Ref<Player> instance;  // the player component of the loaded level
};

// The first-person player: hit points, walking through its object's CharacterController
// (W A S D or the touch stick; run, crouch, jump), looking (yaw turns the object about the
// world's up, pitch turns `camera` about its own right axis, clamped), and death. The object
// faces its local +Z; +X is its right.
//
// Each frame, before its own work, in this order:
//   1. `TotalHealthLefts` shows the stored "GiveHealth";
//   2. the death report: while hit points are below 1 the game's gameOver hook is called,
//      every frame (KitHooks.hpp);
//   3. the low-health video offer: while hit points are 20 or less and the offer has not been
//      declined in this level, `HealthRewardPanel` is shown and the time scale set to 0.
//      Never for a player beyond help: dead (below 1 hit point, so never in the frame of the
//      death report) or in a lost level (KitHooks::levelLost). For such a player the offer's
//      grant and decline and a health pack change nothing: nothing brings it back or sets time
//      running behind the game-over panel.
// Then, once hit points are below 1, the player is dead: it stops moving, `fade` darkens to
// black over `fadeSeconds` of scaled time (standing still while the time scale is 0) and then
// the active scene is loaded again. Otherwise it walks and looks from the frame's input.
//
// `hitPoints` is a plain field: nothing clamps it; a value set from outside stays until damage
// or a rule changes it.
class Player : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Player";
    static constexpr float kLowHealth = 20.0f;  // the video offer's threshold, included

    float hitPoints = 100.0f;
    float walkSpeed = 4.0f;              // units per second of scaled time
    float runSpeed = 7.0f;               // while Run is held (not crouched)
    float crouchSpeed = 2.0f;            // while crouched
    float crouchHeight = 1.2f;           // the controller's height while crouched
    float jumpSpeed = 6.0f;              // upward speed given by a jump from the ground
    float gravity = 20.0f;               // downward acceleration, units per second squared
    float lookSensitivity = 0.15f;       // degrees per pixel of mouse motion
    float touchLookSensitivity = 0.25f;  // degrees per canvas pixel of a look drag
    float pitchLimit = 80.0f;            // the camera looks at most this far up or down, degrees
    float fadeSeconds = 1.2f;            // the death fade, scaled seconds
    float slowMotionScale = 0.3f;        // the time scale during slow motion
    float slowMotionSeconds = 1.5f;      // unscaled seconds of slow motion
    bool capturePointer = true;       // capture the pointer for mouse look while alive and playing
    sl::Ref<sl::GameObject> camera;   // editor-set: the view, pitched; a child
    sl::Ref<TouchJoystick> joystick;  // the touch rig's stick; none: keys only
    sl::Ref<TouchLookArea> lookArea;  // the touch rig's look area; none: mouse only
    sl::Ref<sl::Text> TotalHealthLefts;         // editor-set: the health packs owned
    sl::Ref<sl::GameObject> HealthRewardPanel;  // the level's low-health video offer
    sl::Ref<sl::Image> fade;       // the black image of the death fade; none: no picture
    bool isResumeToPl = false;     // the offer was declined in this level
    float TemporaryHealth = 0.0f;  // the hit points when the player started

    static PlayerShared& shared(sl::Runtime& runtime);
    // The player of the loaded level, or nullptr.
    static Player* instance(sl::Runtime& runtime);

    // Takes `amount` (finite, above 0) off the hit points; anything else changes nothing.
    void ApplyDamage(float amount);
    // Uses a health pack: back to TemporaryHealth when hurt and a pack is stored (never for a
    // player beyond help).
    void GiveHealth();
    // The low-health offer's accept button: asks the host bridge for a video whose reward is
    // GiveHealthCallBack (KitHooks::showReward; without a bridge a log line says so).
    void GiveHealthAfterAdd();
    // The video's reward: the single instance's IncreaseHealth.
    void GiveHealthCallBack();
    // Time scale 1, hit points back to TemporaryHealth, the offer hidden; nothing for a player
    // beyond help.
    void IncreaseHealth();
    // The offer's decline button: time scale 1, declined for this level, the offer hidden;
    // nothing for a player beyond help.
    void ResumeToPlay();
    // Slow motion (a head-shot kill): the time scale goes to slowMotionScale for
    // slowMotionSeconds of unscaled time, then back to 1. Ignored while the game is paused
    // (time scale 0); the end restores 1 only if nothing else changed the scale meanwhile.
    void StartSlowMotion();

    bool dead() const { return dead_; }
    float pitch() const { return pitch_; }  // degrees, up positive
    float yaw() const { return yaw_; }      // degrees about the world's up, +Z is 0, +X is 90
    bool crouched() const { return crouched_; }
    bool slowMotion() const { return slowMotionEnd_ >= 0.0; }

    // The scene-file check: every number within what a designer would give (each field's
    // range is in one table). "" when sound.
    std::string validate() const;

    static void describe(sl::TypeTable<Player>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;
    void onDisable() override;

private:
    void rulesBeforeFrame();
    // Dead (or below 1 hit point, about to be reported dead) or in a lost level.
    bool beyondHelp() const;
    void dyingFrame();
    void move(float dt);
    void look();
    void setCrouched(bool crouched);
    void updateSlowMotion();

    sl::CharacterController* controller() const;

    float verticalSpeed_ = 0.0f;
    float yaw_ = 0.0f;
    glm::quat appliedRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // the object's rotation as look() left it
    float pitch_ = 0.0f;
    float standHeight_ = 0.0f;        // the controller's, as the scene set it
    glm::vec3 standCenter_{0.0f};     // the controller's, as the scene set it
    float standCameraHeight_ = 0.0f;  // the camera's local height, as the scene set it
    bool crouched_ = false;
    bool dead_ = false;
    bool restartRequested_ = false;
    float fadeElapsed_ = 0.0f;
    double slowMotionEnd_ = -1.0;  // unscaled time slow motion ends; < 0 when none
};

}  // namespace kit
