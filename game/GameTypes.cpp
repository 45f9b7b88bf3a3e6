/*
 * Makes the game's component types known to the runtime, so that a scene file can name a component
 * and have it found. One function does this in three stages: the kit's registration, the default
 * key bindings, then a lookup for each game component. The lookups are made for their side effect,
 * which is why their results are cast to void. Most classes stand for one type, while the two
 * layout classes stand for one type per touch control and go through typesOf. A new component that
 * scenes are to name needs its header and its own line here.
 */
#include "game/GameTypes.hpp"

#include "game/controls_layout/LayoutApplier.hpp"
#include "game/controls_layout/LayoutHandle.hpp"
#include "game/controls_layout/LayoutReset.hpp"
#include "game/flow/LoadingScene.hpp"
#include "game/flow/SplashScene.hpp"
#include "game/host_bridge/AdMander.hpp"
#include "game/host_bridge/AdsManager.hpp"
#include "game/host_bridge/PlatformButtons.hpp"
#include "game/menus/DailyReward.hpp"
#include "game/menus/DailyReward1.hpp"
#include "game/menus/DeductionMoney.hpp"
#include "game/menus/GiftNotice.hpp"
#include "game/menus/LevelSelection.hpp"
#include "game/menus/MainMenuUI.hpp"
#include "game/menus/PriceFlash.hpp"
#include "game/menus/SavingNotice.hpp"
#include "game/play/CameraRotator.hpp"
#include "game/play/EdgeClimbTriggerActivate.hpp"
#include "game/play/EnemyLeft.hpp"
#include "game/play/FollowMousePosition.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/GameManagerDemo.hpp"
#include "game/play/IK.hpp"
#include "game/play/KeyPressPaused.hpp"
#include "game/play/LevelHud.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/MissionAI.hpp"
#include "game/play/MissionEvents.hpp"
#include "game/play/MissionUI.hpp"
#include "game/play/PlayKeys.hpp"
#include "game/play/PlayVoice.hpp"
#include "game/play/PlayerFollower.hpp"
#include "game/play/Ponit.hpp"
#include "game/play/REmitter.hpp"
#include "game/play/ScoreScript.hpp"
#include "game/play/SetRenderQueue.hpp"
#include "game/play/SmoothFollowTarget.hpp"
#include "game/play/SoundManager.hpp"
#include "game/play/Timers.hpp"
#include "game/play/Tutorial.hpp"
#include "game/play/TutorialActions.hpp"
#include "game/play/TutorialMarks.hpp"
#include "game/play/WheelMover.hpp"
#include "game/play/ZombiesManager.hpp"
#include "game/play/changecamerafar.hpp"
#include "game/play/textoffscript.hpp"
#include "game/play/textscript.hpp"
#include "game/profile/DontDestroyOnLoad.hpp"
#include "game/profile/InAppManager.hpp"
#include "kit/KitTypes.hpp"

namespace game {

// Two classes go through typesOf because their type names come from the rows of keys::kLayout, not
// from a kTypeName constant, and their constructors need a row. With 44 layout keys at four to a
// control (flag, x, y, z) there are 11 rows, so each of the two calls yields 11 types, such as
// "Fire_Drag" for the handle and "Fire_Drop" for the applier. A row added to the table gets both
// of its types without a change here.
void registerGameTypes() {
    // The lookups below name only the game's own components, so scenes that use a kit or runtime
    // component depend on this call.
    kit::registerKitTypes();
    // Before any content loads: scene validation checks the actions hints name against it.
    sl::installDefaultKeys(kPlayKeys);
    (void)sl::typeOf<SplashScene>();
    (void)sl::typeOf<LoadingScene>();
    (void)sl::typeOf<AdMander>();
    (void)sl::typeOf<InAppManager>();
    (void)sl::typeOf<DontDestroyOnLoad>();
    (void)sl::typeOf<LevelSelection>();
    (void)sl::typeOf<DailyReward>();
    (void)sl::typeOf<DailyReward1>();
    (void)sl::typeOf<PlatformButtons>();
    (void)sl::typeOf<MainMenuUI>();
    (void)sl::typeOf<SavingNotice>();
    (void)sl::typeOf<PriceFlash>();
    (void)sl::typeOf<GiftNotice>();
    (void)sl::typeOf<GiftNoticeOnClick>();
    (void)sl::typeOf<DeductionMoney>();
    (void)sl::typeOf<AdsManager>();
    (void)sl::typeOf<LevelManager>();
    (void)sl::typeOf<GameManager>();
    (void)sl::typeOf<EnemyLeft>();
    (void)sl::typeOf<Timers>();
    (void)sl::typeOf<LevelHud>();
    (void)sl::typeOf<ScoreScript>();
    (void)sl::typeOf<PlayVoice>();
    (void)sl::typeOf<textscript>();
    (void)sl::typeOf<textoffscript>();
    (void)sl::typeOf<MissionUI>();
    (void)sl::typeOf<WheelMover>();
    (void)sl::typeOf<CameraRotator>();
    (void)sl::typeOf<changecamerafar>();
    (void)sl::typeOf<Ponit>();
    (void)sl::typeOf<FollowMousePosition>();
    (void)sl::typeOf<GameManagerDemo>();
    (void)sl::typeOf<PlayerFollower>();
    (void)sl::typeOf<REmitter>();
    (void)sl::typeOf<KeyPressPaused>();
    (void)sl::typeOf<SetRenderQueue>();
    (void)sl::typeOf<SmoothFollowTarget>();
    (void)sl::typeOf<SoundManager>();
    (void)sl::typeOf<IK>();
    (void)sl::typeOf<EdgeClimbTriggerActivate>();
    (void)sl::typesOf<LayoutHandle>();
    (void)sl::typesOf<LayoutApplier>();
    (void)sl::typeOf<LayoutReset>();
    (void)sl::typeOf<ZombiesManager>();
    (void)sl::typeOf<MissionAI>();
    (void)sl::typeOf<Tutorial>();
    (void)sl::typeOf<TutorialActions>();
    (void)sl::typeOf<TutorialMarks>();
    (void)sl::typeOf<MissionDoneOnDeath>();
    (void)sl::typeOf<MissionDoneOnReach>();
}

}  // namespace game
