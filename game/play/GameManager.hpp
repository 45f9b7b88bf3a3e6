#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Routine.hpp"

namespace sl {
class Text;
}

namespace game {

class GameManager;
class LevelManager;

// GameManager's class-wide field, alive for the life of the runtime.
struct GameManagerShared {
    sl::Ref<GameManager> instance;  // the controller of the loaded level scene
};

// The level controller of "GamePlay": how a level ends (completion or game over, whichever is
// asked first), the unlock rule, the Next sequence, pause and settings, the music switch, the
// ammunition offer, and the carried weapons and grenades kept in line with the stored goods.
// Every state change the host cares about goes out as a host command through the bridge.
//
// Every frame, in this order: the ammunition offer (time scale 0 and BulletsZeroPanel shown
// while the most recently started weapon has no reserve, the offer was not declined and the
// level is not lost), the owned flags of the five guns from the stored weapon keys (only ever
// set), and the grenades ("grenade" below 0 stored as 0, then the Grenade weapon's reserve and
// TotalGrenadeLeft).
//
// N, the number of levels, is the length of the level setup's level list.
class GameManager : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "GameManager";

    sl::Ref<sl::GameObject> pnLevelComplete;
    sl::Ref<sl::GameObject> pnGamePlay;
    sl::Ref<sl::GameObject> pnGameOver;
    sl::Ref<sl::GameObject> pnPause;
    sl::Ref<sl::GameObject> nextButton;
    sl::Ref<LevelManager> levelManager;  // looked up on the first frame when not set
    bool isCompleted = false;            // the level-complete sequence was requested
    bool isOver = false;                 // the game-over sequence was requested
    sl::Ref<sl::GameObject> levelcom;    // the level-complete caption
    sl::Ref<sl::GameObject> gamecom;     // the all-levels-complete caption
    // The five guns and the grenade weapon, each an object carrying a kit Weapon.
    sl::Ref<sl::GameObject> PistolGun;
    sl::Ref<sl::GameObject> M416Gun;
    sl::Ref<sl::GameObject> Mp5Gun;
    sl::Ref<sl::GameObject> ShotGun;
    sl::Ref<sl::GameObject> SniperGun;
    sl::Ref<sl::GameObject> Grenade;
    sl::Ref<sl::Text> TotalGrenadeLeft;  // the grenades owned
    sl::Ref<sl::GameObject> Music;
    sl::Ref<sl::GameObject> settingPanel;
    sl::Ref<sl::GameObject> customizationPanel;
    sl::Ref<sl::GameObject> AdsNotAvailable;
    sl::Ref<sl::GameObject> BulletsZeroPanel;
    bool bulletspanel = false;  // the ammunition offer was declined in this level

    static GameManagerShared& shared(sl::Runtime& runtime);
    // The live controller, or nullptr after a log line naming `action` as skipped.
    static GameManager* instance(sl::Runtime& runtime, std::string_view action);

    // Starts the level-complete sequence, once; nothing after a game over.
    void LevelComplete();
    // Starts the game-over sequence, once; nothing after a completion. The sequence closes the
    // video offers that are up (ammunition and the player's low-health offer).
    void GameOver();
    // The level is lost: the game-over sequence ran. A lost level stays lost: the ammunition
    // offer stays away, and its grant and decline change nothing.
    bool levelLost() const { return lost_; }
    // The ammunition video's reward: time scale 1, the current weapon's reserve and
    // "GiveBullets" 250, the offer hidden. Nothing once the level is lost.
    void IncreaseAmmo();

    // Handlers of the scene's controls.
    void btn_pause();
    void btn_resume();
    void SettingOn();
    void SetingBack();
    void CustomizationOn();
    void CustomizationSave();
    void SoundOn();
    void SoundOff();
    void btn_MainMenu();
    void btn_Replay();
    void btn_Next();
    void LevelSkip();
    void GiveAmmoAfterAdd();
    void ResumeToPlay();
    void AdsNotAvai();

    // N: the number of levels of the level setup (0 without one).
    int levelCount() const;

    static void describe(sl::TypeTable<GameManager>& t);

protected:
    // Stores the instance and registers the game's answers to the kit's reports.
    void onCreate() override;
    // Time scale 1, audio pause off, the level setup found when not set.
    void onFirstFrame() override;
    void onFrame() override;

private:
    void ammunitionOffer();
    void carriedWeapons();
    void grenades();
    void hostCommand(std::string_view command);
    std::string validate() const;

    sl::Routine waitlevelComplete();
    sl::Routine waitGameOver();

    bool lost_ = false;  // the game-over sequence ran (isOver alone is also set after a win)
};

}  // namespace game
