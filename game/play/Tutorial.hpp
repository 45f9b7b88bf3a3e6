#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/core/Routine.hpp"

namespace game {

// The first level's chain of nine hint panels. The first frame shows panel 0 (in any level).
// Handler k, bound in the scene to the player's matching action, clears panel k only in level
// 1 and only while panel k is the one expected: it hides it and, one second of scaled time
// later, shows the next or, after the ninth, reports MissionDone to the level's mission script.
class Tutorial : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Tutorial";
    static constexpr int kPanels = 9;
    static constexpr float kNextDelay = 1.0f;

    std::vector<sl::Ref<sl::GameObject>> tutorials;  // the panels in order; at least nine
    int count = 0;                                   // the panel expected next; 9 when done

    void CharacterMove();    // 0; also logs "First Click<level>" on every call
    void CharacterRotate();  // 1
    void PickUpCar();        // 2
    void GunAimSet();        // 3
    void ShootFire();        // 4
    void PlayerHealth();     // 5
    void MissionHelp();      // 6
    void MissionKey();       // 7
    void Radar();            // 8

    static void describe(sl::TypeTable<Tutorial>& t);

protected:
    void onFirstFrame() override;

private:
    void clear(int panel);
    sl::Routine nextMessage(float seconds);
    std::string validate() const;
};

}  // namespace game
