#pragma once

#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/ui/Text.hpp"

namespace game {

class LevelManager;

// LevelManager's class-wide field, alive for the life of the runtime.
struct LevelManagerShared {
    sl::Ref<LevelManager> instance;  // the level setup of the loaded level scene
};

// The level setup of "GamePlay": every level is a switched-off group of the scene; on its
// first frame the setup picks the level (the stored one, or testLevelNum with testLevel on,
// which it also stores), moves the player to that level's spawn point when respawnPlayer is
// on, and switches the level's group on. It switches nothing off.
//
// A stored level outside 1..N has no group: the setup plays the nearest level (1 or N),
// stores that level so the controller's unlock rule and Next work on the level played, and
// says so in the log.
//
// Place it before the player in the scene: the player takes its heading from its rotation on
// its own first frame, which must come after the move to the spawn point.
//
// It also holds, once for every level, what the levels' rules reach outside their groups: on
// its first frame, before it switches a level on, it wires the HUD into each level's "Logic" (EnemyLeft.finalEnemyShowText,
// Timers.Timess, MissionAI.txtTimer and btnWeapon, TutorialActions.player and healthButton),
// keeping any of those a level sets itself. Without playerSpawns in the scene, each level's
// spawn point is its group's child "Spawn".
class LevelManager : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "LevelManager";

    std::vector<sl::Ref<sl::GameObject>> Levels;        // entry 0 is level 1; N entries
    sl::Ref<sl::GameObject> Player;                     // the player
    bool respawnPlayer = false;                         // move the player to the spawn point
    std::vector<sl::Ref<sl::GameObject>> playerSpawns;  // one per level, indexed like Levels
    // The HUD the levels' rules use (see above); null ones wire nothing.
    sl::Ref<sl::Text> enemiesLeftText;
    sl::Ref<sl::Text> missionTimer;
    sl::Ref<sl::GameObject> weaponButton;
    sl::Ref<sl::GameObject> healthButton;
    int curLevel = 0;        // the level set up, from 1
    bool testLevel = false;  // force testLevelNum
    int testLevelNum = 1;

    static LevelManagerShared& shared(sl::Runtime& runtime);
    static LevelManager* instance(sl::Runtime& runtime);

    int levelCount() const { return static_cast<int>(Levels.size()); }

    static void describe(sl::TypeTable<LevelManager>& t);

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void placePlayer(const sl::GameObject& spawn);
    void wireLevel(sl::GameObject& level) const;
    std::string validate() const;
};

}  // namespace game
