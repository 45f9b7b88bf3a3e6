#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/EnumNames.hpp"
#include "runtime/core/Object.hpp"
#include "runtime/core/Routine.hpp"

namespace sl {
class Collider;
class Text;
}  // namespace sl

namespace game {

// The mission kind of a level, stored as its value 0..5.
enum class Mission { Mission1, Mission2, Mission3, Mission4, Mission5, Mission6 };

}  // namespace game

template <>
struct sl::EnumNames<game::Mission> {
    static constexpr std::array<std::string_view, 6> names{"Mission1", "Mission2", "Mission3",
                                                           "Mission4", "Mission5", "Mission6"};
};

namespace game {

// A mission level's script: sets the level up for its kind on the first frame, runs the
// mission timer or the bomb sequence, and asks the level controller for LevelComplete or
// GameOver. The scene reports objective events through MissionDone (MissionEvents.hpp).
//
//   Mission1  nothing; MissionDone completes (the tutorial's last panel).
//   Mission2  weapon button hidden, timer 30; 0.5 s in, "Action" goes to the special car;
//             MissionDone completes (reaching the car).
//   Mission3  enemiesToKill = active "Soldier"-tagged objects; the movement stick hidden;
//             each MissionDone is one soldier, the last completes.
//   Mission4  timer 120; MissionDone completes (reaching the objective).
//   Mission5  weapon button hidden; the first MissionDone plants the bomb: 15 s later it
//             blows (debris thrown under physics), 4 s after that the player is safe at 8
//             units or more from the placing position (level complete), else killed.
//   Mission6  as Mission3, the movement stick kept.
//
// The timer's first tick comes 2 s after the first frame, then one each second (scaled
// time); every tick at or below 0 asks for GameOver. The timer panel is txtTimer's parent.
class MissionAI : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "MissionAI";
    static constexpr std::string_view kTimePlaceholder = "_Time_Bomb";
    static constexpr std::string_view kPlacingPosition = "_bombPlacingPosition";
    static constexpr float kBombSeconds = 15.0f;
    static constexpr float kDebrisSeconds = 4.0f;
    static constexpr float kSafeDistance = 8.0f;

    Mission mission = Mission::Mission1;
    int enemiesToKill = 0;
    sl::Ref<sl::GameObject> btnWeapon;
    sl::Ref<sl::Collider> carSpecialCollider;
    sl::Ref<sl::Text> txtTimer;
    int timer = 0;
    sl::Ref<sl::GameObject> moveJoystick;
    sl::TemplateRef timeBomb;
    sl::TemplateRef explosion;
    sl::Ref<sl::GameObject> explosionObjects;
    sl::Ref<sl::GameObject> pnBlood;
    bool once = false;

    // The mission script of the loaded level, or nullptr after a log line naming `action`.
    static MissionAI* find(sl::Runtime& runtime, std::string_view action);

    // An objective event happened; what it does depends on the kind (above).
    void MissionDone();
    // One tick of the mission timer.
    void timeClock();

    static void describe(sl::TypeTable<MissionAI>& t);

protected:
    void onFirstFrame() override;

private:
    void startTimer(int seconds);
    void requestComplete();
    void requestGameOver();
    sl::Routine carStep();
    sl::Routine bombSequence();
    std::string validate() const;
};

}  // namespace game
