#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace kit {
class Player;
}

namespace game {

class Tutorial;

// Binds the tutorial's handlers to what the player really does. While a panel is shown, the
// action it asks for calls its handler:
//   0 CharacterMove    the player walked (a movement key, or moved by the stick)
//   1 CharacterRotate  the view turned by a few degrees
//   2 PickUpCar        the player came within `reach` of `car`
//   3 GunAimSet        the zoom (aim) action
//   4 ShootFire        the fire action
//   5 PlayerHealth     a press on `healthButton` (the use-pack button)
//   6 MissionHelp      the jump action
//   7 MissionKey       the player came within `reach` of `keyCrate`
// (8, Radar, is a tap on the radar: a button over the minimap calls it.)
class TutorialActions : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "TutorialActions";

    sl::Ref<Tutorial> tutorial;
    sl::Ref<kit::Player> player;
    sl::Ref<sl::GameObject> car;
    sl::Ref<sl::GameObject> keyCrate;
    sl::Ref<sl::GameObject> healthButton;
    float reach = 4.0f;

    static void describe(sl::TypeTable<TutorialActions>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    bool done(int panel);
    bool near(const sl::Ref<sl::GameObject>& target) const;
    bool pressedOn(const sl::Ref<sl::GameObject>& target) const;

    glm::vec3 start_{0.0f};
    float startYaw_ = 0.0f;
};

}  // namespace game
