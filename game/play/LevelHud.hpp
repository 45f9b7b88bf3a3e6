#pragma once

#include <string_view>

#include "runtime/core/Assets.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class Text;
}

namespace game {

class EnemyLeft;
class MissionAI;
class Timers;

// What the level shows around the texts its rules write, never touching those texts: the
// enemy counter and the countdown labelled, and hidden in a level that does not count them;
// the planted bomb's fuse as a countdown with a beep each second and the safe distance; the
// reason on the game-over panel; a summary (time, kills, coins earned) on the completion
// panel. It sits on an object that stays shown while the level's panels come and go.
//
//   - `enemiesLeft` (the enemy counter's text) is shown, with `enemiesLabel`, only while the
//     level's counter writes it;
//   - `timerLabel` reads "Time left" or "Survive" and shows beside `timer` (the mission
//     timer's or the survival countdown's text) while one of them writes a count into it;
//   - `bombFuse` counts the seconds from the bomb's planting to its blast ("TimeBomb", the
//     mission's bomb, in the scene), `fuseBeep` sounding on its audio source each second;
//   - `failReason` and `summary` are filled once, when the game-over or the completion panel
//     of the level controller comes up, and shown while it is up.
// Labels and the fuse show only while the in-play controls (the controller's pnGamePlay) do.
class LevelHud : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "LevelHud";
    static constexpr std::string_view kBombName = "TimeBomb";

    sl::Ref<sl::Text> enemiesLeft;
    sl::Ref<sl::GameObject> enemiesLabel;
    sl::Ref<sl::Text> timer;
    sl::Ref<sl::Text> timerLabel;
    sl::Ref<sl::Text> bombFuse;
    sl::AudioClip fuseBeep;
    sl::Ref<sl::Text> failReason;
    sl::Ref<sl::Text> summary;

    static void describe(sl::TypeTable<LevelHud>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    void findCounters();
    void countersFrame(bool playing);
    void bombFrame(bool playing);
    void endFrame();

    sl::Ref<EnemyLeft> counter_;
    sl::Ref<Timers> countdown_;
    sl::Ref<MissionAI> mission_;
    int lookups_ = 0;
    double startTime_ = 0.0;
    int startKills_ = 0;
    int startCoins_ = 0;
    sl::Ref<sl::GameObject> bomb_;
    double plantedAt_ = -1.0;  // scaled time the bomb was seen first; < 0 before
    int lastBeep_ = -1;
    bool blew_ = false;
    bool ended_ = false;
};

}  // namespace game
