#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/input/KeyCodes.hpp"

namespace kit {
class Player;
class TouchRig;
}  // namespace kit

namespace game {

class Tutorial;

// Binds the tutorial's handlers to what the player really does. While a panel is shown, the
// action it asks for calls its handler:
//   0 CharacterMove    the player walked (a movement key, or moved by the stick)
//   1 CharacterRotate  the view turned by a few degrees
//   2 PickUpCar        the player came within `reach` of `car`'s body
//   3 GunAimSet        the zoom (aim) action
//   4 ShootFire        the fire action
//   5 PlayerHealth     a press on `healthButton` (the use-pack button)
//   6 MissionHelp      the jump action
//   7 MissionKey       the player came within `reach` of `keyCrate`'s body
//   8 Radar            `radarKey` (with the pointer captured a tap cannot reach the radar; a
//                      button over the minimap calls the handler too)
// A body is the box of the target's collider (its BoxCollider, else its origin), so walking up
// to any side counts alike; `reach` is measured from the player's feet to the nearest point of
// that box.
class TutorialActions : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "TutorialActions";
    // The radar step's key, unless the scene sets another (the window lists it to rebind).
    static constexpr int kRadarKey = sl::keycode::letter('m');

    sl::Ref<Tutorial> tutorial;
    sl::Ref<kit::Player> player;
    sl::Ref<sl::GameObject> car;
    sl::Ref<sl::GameObject> keyCrate;
    sl::Ref<sl::GameObject> radarButton;  // the tap area over the minimap
    sl::Ref<sl::GameObject> healthButton;
    float reach = 1.9f;
    int radarKey = kRadarKey;

    // What step `panel` asks the player to reach or press, for the marks that show it: a world
    // object (`car`, `keyCrate`) or a control on a canvas (the touch rig's, the use-pack
    // button); none for a step without a target.
    struct Target {
        sl::GameObject* world = nullptr;
        sl::GameObject* control = nullptr;
    };
    Target target(int panel);
    // The distance from the player's feet to `target`'s body; a large number without either.
    float distanceTo(const sl::GameObject& target) const;

    static void describe(sl::TypeTable<TutorialActions>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    bool done(int panel);
    bool near(const sl::Ref<sl::GameObject>& target) const;
    bool pressedOn(const sl::Ref<sl::GameObject>& target) const;

    sl::Ref<kit::TouchRig> rig_;  // the level's touch rig, found when first asked for
    glm::vec3 start_{0.0f};
    float startYaw_ = 0.0f;
};

}  // namespace game
