#pragma once

#include <string_view>
#include <vector>

#include "game/profile/LevelModes.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Image.hpp"

namespace sl {
class SettingsStore;
}

namespace game {

// The level buttons of the three mission modes and the TDM button. On its first frame it opens
// or locks every level button (the lock pass); a level press shows the mission start dialog and
// stores the chosen level in the profile record at once, which is all the gameplay scene reads.
//
// A level is open when it is at most the profile's LevelUnlock, when a level-select unlock flag
// reads 1 ("levelN" for N in 10..16 opens 9..N, for N in 18..24 opens 17..N; "level17" is not
// read), or, with multipleLocks on and some button locked, when the current-level openings name
// it: level 9 if multipleLockSprite[8] is set, level 17 if [16] is set, and 9..Level or
// 17..Level for a stored Level of 10..16 or 18..24. Every other level is locked. Opening enables
// the button's component and hides its "lock" child; locking disables the component and sets
// the lock child's picture (multipleLockSprite[i] or lockSprite), leaving that child's
// visibility as the scene set it.
class LevelSelection : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "LevelSelection";

    // Editor-set: entry i is the button of level i + 1; each has a child "lock" with an Image.
    std::vector<sl::Ref<sl::Button>> levels;
    sl::Sprite lockSprite;       // editor-set: the lock picture while multipleLocks is off
    bool multipleLocks = false;  // editor-set: per-level lock pictures and current-level openings
    // Editor-set: entry i is the lock picture of levels[i]; an empty name is an empty entry.
    std::vector<sl::Sprite> multipleLockSprite;
    sl::Ref<sl::GameObject> startmission;  // editor-set: the start dialog, with an Animator
    // Editor-set: entry n - 1 describes level n; one entry per level button.
    std::vector<sl::Ref<sl::GameObject>> MissionsSelection;
    // Editor-set: entry n - 1 is extra information on level n, for levels 1..8.
    std::vector<sl::Ref<sl::GameObject>> MissionsSelectionInfo;
    int j = 0;              // the last chosen level minus one
    int k = 0;              // the same
    int mylevelselect = 0;  // the last chosen level

    // The handler of every level button, with its level number (1..24).
    void btnSelectLevel(int levelNum);
    // The start dialog's button: stops its animation, loads "LoadingScene" 3 s later.
    void playbutton();
    // Stores level 25 and loads "LoadingScene" on the next frame.
    void TDMMode();
    // Loads "MainMenu" 1 s later.
    void btn_back();
    // Shows the busy indicator. Bound to nothing by the game itself.
    void startDialog();

    static void describe(sl::TypeTable<LevelSelection>& t);

    // Whether the profile in `store` opens `level` by itself: within LevelUnlock, by a
    // level-select unlock flag, or the TDM level (always offered). The current-level openings
    // that need a scene's lock pictures are not counted. False outside 1..kLevelCount.
    static bool openInProfile(const sl::SettingsStore& store, int level);

protected:
    // Sets the time scale to 1, then runs the lock pass.
    void onFirstFrame() override;

private:
    void lockPass();
    void openLevel(int level);
    void lockButton(int index);
    void applyCurrentLevelOpenings(int currentLevel);
    bool lockPictureSet(int index) const;
    // Shows or hides `list[index]`, writing a log line when the scene lacks that entry.
    void setEntryActive(const std::vector<sl::Ref<sl::GameObject>>& list, std::string_view name,
                        int index, bool active);
    std::string validate() const;

    sl::Routine LoadLoading();
    sl::Routine LoadLoading1();
    sl::Routine Backtomenu();
};

}  // namespace game
