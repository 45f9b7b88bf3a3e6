/*
 * Decides which level buttons can be pressed, shows the panels of the chosen level and starts the
 * scene change. On the first frame lockPass() locks by the unlock count and then reopens by
 * current level, lock pictures and stored flags; the openings must come after the locking because
 * the last write to a button wins. A press goes through btnSelectLevel(), which records the level
 * in Preferences, and playbutton() then loads the loading scene after a wait. Levels count from 1
 * while the lists count from 0, so conversions by one run through the code.
 */
#include "game/menus/LevelSelection.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>

#include "game/flow/SceneNames.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/LevelModes.hpp"
#include "game/profile/Preferences.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/Animation.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game {

namespace {

constexpr std::string_view kLockChild = "lock";

// The levels with a mission info panel: those of the modes that show one, which run from 1.
constexpr int lastInfoLevel() {
    // Takes the `last` of the final table entry that has info panels, or 0 if none has. Levels
    // from 1 up to it are treated as one unbroken run, so modes with panels must come first and
    // without gaps; the assertion below checks only the first entry.
    int last = 0;
    for (const LevelMode& mode : kLevelModes)
        if (mode.missionInfos) last = mode.last;
    return last;
}
constexpr int kFirstInfoLevel = 1;
constexpr int kLastInfoLevel = lastInfoLevel();
static_assert(kLevelModes.front().missionInfos, "the info panels are those of levels 1..N");

// Null when the button has no child of that name or the child has no Image. validate() and
// lockButton() share it, so both look for the same thing.
sl::Image* lockImage(const sl::Button& button) {
    const sl::GameObject* lock = button.gameObject().child(kLockChild);
    return lock ? lock->getComponent<sl::Image>() : nullptr;
}

}  // namespace

void LevelSelection::describe(sl::TypeTable<LevelSelection>& t) {
    t.field("levels", &LevelSelection::levels, sl::kRequired);
    t.field("lockSprite", &LevelSelection::lockSprite);
    t.field("multipleLocks", &LevelSelection::multipleLocks);
    t.field("multipleLockSprite", &LevelSelection::multipleLockSprite);
    t.field("startmission", &LevelSelection::startmission, sl::kRequired);
    t.field("MissionsSelection", &LevelSelection::MissionsSelection, sl::kRequired);
    t.field("MissionsSelectionInfo", &LevelSelection::MissionsSelectionInfo);
    t.field("j", &LevelSelection::j);
    t.field("k", &LevelSelection::k);
    t.field("mylevelselect", &LevelSelection::mylevelselect);
    t.operation("btnSelectLevel", &LevelSelection::btnSelectLevel);
    t.operation("playbutton", &LevelSelection::playbutton);
    t.operation("TDMMode", &LevelSelection::TDMMode);
    t.operation("btn_back", &LevelSelection::btn_back);
    t.operation("startDialog", &LevelSelection::startDialog);
    t.validate([](const LevelSelection& s) { return s.validate(); });
}

// Returns the first problem as text, or an empty string when the setup can be used. The button
// check comes first, since the later size checks are measured against the number of levels.
std::string LevelSelection::validate() const {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const sl::Button* button = levels[i].get();
        if (!button) return fmt::format("levels[{}] is not set", i);
        if (!lockImage(*button))
            return fmt::format("levels[{}] (\"{}\") needs a child \"{}\" with an Image", i,
                               button->gameObject().path(), kLockChild);
    }
    // Needed only with separate pictures switched on; otherwise lockButton() uses the single
    // lockSprite.
    if (multipleLocks && multipleLockSprite.size() < levels.size())
        return fmt::format(
            "multipleLocks is on, so multipleLockSprite needs an entry for each of the {} "
            "levels (empty names for none); it has {}",
            levels.size(), multipleLockSprite.size());
    if (startmission && !startmission->getComponent<sl::Animator>())
        return fmt::format("startmission (\"{}\") needs an Animator", startmission->path());
    if (MissionsSelection.size() < levels.size())
        return fmt::format("MissionsSelection needs an entry for each of the {} levels; it has {}",
                           levels.size(), MissionsSelection.size());
    // The smaller of the two counts: with 10 buttons and info levels up to 16, 10 panels are
    // enough; with 30 buttons, 16 are.
    const std::size_t infos = std::min<std::size_t>(levels.size(), kLastInfoLevel);
    if (MissionsSelectionInfo.size() < infos)
        return fmt::format(
            "MissionsSelectionInfo needs an entry for each of levels 1 to {}; it "
            "has {}",
            infos, MissionsSelectionInfo.size());
    // Tests every entry of both lists, including those past the number of levels, so a spare empty
    // slot is reported too.
    for (const auto* list : {&MissionsSelection, &MissionsSelectionInfo})
        for (std::size_t i = 0; i < list->size(); ++i)
            if (!(*list)[i])
                return fmt::format(
                    "{}[{}] is not set",
                    list == &MissionsSelection ? "MissionsSelection" : "MissionsSelectionInfo", i);
    return {};
}

// Answers from the settings alone, without buttons. It follows the unlock count and flag rules of
// lockPass(), but not the openings by lock picture or current level, and it counts kTdmLevel as
// open in every case.
bool LevelSelection::openInProfile(const sl::SettingsStore& settings, int level) {
    if (level < 1 || level > kLevelCount) return false;
    // The default of 1 leaves level 1 open in a profile with no stored unlock count.
    if (level == kTdmLevel || level <= settings.getInt(keys::kLevelUnlock, 1)) return true;
    for (const LevelMode& group : kLevelModes) {
        if (!group.flaggedGroup) continue;
        // A flag opens its own level and those before it in the group, so a level is open if any
        // flag from itself to the group's end is set. In a group 17 to 26, level 20 looks at flags
        // 20 to 26, and level 17 starts at 18 because the first level has no flag.
        for (int n = std::max(level, group.first + 1); n <= group.last; ++n)
            if (level >= group.first && settings.getInt(keys::levelFlag(n)) == 1) return true;
    }
    return false;
}

void LevelSelection::onFirstFrame() {
    // The scale is set on the runtime, not on this component, so the screen states the value it
    // wants instead of relying on the one in force.
    runtime().setTimeScale(1.0f);
    lockPass();
}

// The current-level openings run after every locked button. A button locked later in the pass
// is opened again by the next run, so the end state equals one run after the loop.
void LevelSelection::lockPass() {
    const int count = static_cast<int>(levels.size());
    for (int i = 0; i < count; ++i) {
        const Preferences& record = Preferences::Instance(runtime());
        // `i` is an index and LevelUnlock() a count of levels: a count of 3 opens indexes 0 to 2,
        // which are levels 1 to 3.
        if (i < record.LevelUnlock()) {
            openLevel(i + 1);
            continue;
        }
        lockButton(i);
        if (multipleLocks) applyCurrentLevelOpenings(record.Level());
    }
    const sl::SettingsStore& settings = store();
    // A flag for level N (first < N <= last) opens first..N. The first level of each group has
    // no flag of its own, so "level17" is never read.
    for (const LevelMode& group : kLevelModes) {
        // Runs whether or not multipleLocks is on, and after the loop above, so a flag overrides a
        // lock just applied. In a group 17 to 26, flag 20 opens levels 20, 19, 18 and 17.
        if (!group.flaggedGroup) continue;
        for (int n = group.first + 1; n <= group.last; ++n)
            if (settings.getInt(keys::levelFlag(n)) == 1)
                for (int level = n; level >= group.first; --level) openLevel(level);
    }
}

void LevelSelection::applyCurrentLevelOpenings(int currentLevel) {
    // Per flagged group: a lock picture at its first level's entry (of multipleLockSprite)
    // opens that level; a current level inside the group opens it and every level before it
    // there.
    for (const LevelMode& group : kLevelModes) {
        if (!group.flaggedGroup) continue;
        // The picture list is indexed from 0, so the group's first level has its entry at `first -
        // 1`.
        if (lockPictureSet(group.first - 1)) openLevel(group.first);
        // The lower bound is strict: in a group 17 to 26, a current level of 20 opens 17 to 20,
        // while a current level of 17 opens nothing by this rule.
        if (currentLevel > group.first && currentLevel <= group.last)
            for (int level = currentLevel; level >= group.first; --level) openLevel(level);
    }
}

// A negative index turns into a huge unsigned number and fails the size test, so it counts as no
// picture. An entry with an empty name is a placeholder and counts as none too.
bool LevelSelection::lockPictureSet(int index) const {
    return static_cast<std::size_t>(index) < multipleLockSprite.size() &&
           !multipleLockSprite[static_cast<std::size_t>(index)].name.empty();
}

// A level without a button (fewer buttons than a flag names) has nothing to open.
void LevelSelection::openLevel(int level) {
    const std::size_t index = static_cast<std::size_t>(level - 1);
    // For level 0 the index above has already wrapped round, which is harmless because it is not
    // used before this test.
    if (level < 1 || index >= levels.size()) return;
    sl::Button* button = levels[index].get();
    if (!button) return;
    button->setEnabled(true);
    if (sl::GameObject* lock = button->gameObject().child(kLockChild)) lock->setActive(false);
}

// The caller must pass an index inside `levels`, as it is not checked here. The lock child is not
// switched on, so it keeps the active state it has; only its picture changes.
void LevelSelection::lockButton(int index) {
    const std::size_t i = static_cast<std::size_t>(index);
    sl::Button* button = levels[i].get();
    if (!button) return;
    // Comes before the search for the image, so a button without a lock picture is still locked.
    button->setEnabled(false);
    sl::Image* image = lockImage(*button);
    if (!image) {
        log().write(fmt::format("LevelSelection: level {} has no \"{}\" child with an Image",
                                index + 1, kLockChild));
        return;
    }
    // One shared picture, or one per level. A level past the end of the per-level list gets an
    // empty sprite, so it does not keep an old picture.
    if (!multipleLocks) {
        image->sprite = lockSprite;
    } else if (i < multipleLockSprite.size()) {
        image->sprite = multipleLockSprite[i];
    } else {
        image->sprite = sl::Sprite{};
    }
}

void LevelSelection::setEntryActive(const std::vector<sl::Ref<sl::GameObject>>& list,
                                    std::string_view name, int index, bool active) {
    // The sign is tested before the cast, so a negative index ends in the log line below like one
    // past the end or an empty entry.
    sl::GameObject* entry = index >= 0 && static_cast<std::size_t>(index) < list.size()
                                ? list[static_cast<std::size_t>(index)].get()
                                : nullptr;
    if (!entry) {
        log().write(fmt::format("LevelSelection: {} has no entry for level {}", name, index + 1));
        return;
    }
    entry->setActive(active);
}

void LevelSelection::btnSelectLevel(int levelNum) {
    // Levels count from 1; a smaller number names no level (and levelNum - 1 could overflow),
    // so it changes nothing rather than storing a level no scene has.
    if (levelNum < 1) {
        log().write(
            fmt::format("LevelSelection: {} is not a level (levels count from 1)", levelNum));
        return;
    }
    if (startmission) startmission->setActive(true);
    // The two index fields hold the level counted from 0 and mylevelselect holds it counted from
    // 1: level 5 stores 4, 4 and 5.
    j = levelNum - 1;
    k = levelNum - 1;
    mylevelselect = levelNum;
    // Hiding every panel before showing one means the previous choice need not be remembered. It
    // has to come before the setEntryActive() call for this list, or the chosen panel would be
    // hidden again.
    for (const auto& mission : MissionsSelection)
        if (mission) mission->setActive(false);
    // For a level outside this range the info panels are left as they are, with neither a hide nor
    // a show.
    if (levelNum >= kFirstInfoLevel && levelNum <= kLastInfoLevel) {
        for (const auto& info : MissionsSelectionInfo)
            if (info) info->setActive(false);
        setEntryActive(MissionsSelectionInfo, "MissionsSelectionInfo", levelNum - 1, true);
    }
    setEntryActive(MissionsSelection, "MissionsSelection", levelNum - 1, true);
    // Reached even when a panel entry was missing and only logged, so the choice is still
    // recorded.
    Preferences::Instance(runtime()).setLevel(levelNum);
}

// Stores no level itself: it relies on btnSelectLevel() having recorded one before the loading
// scene starts.
void LevelSelection::playbutton() {
    if (startmission)
        if (sl::Animator* animator = startmission->getComponent<sl::Animator>())
            animator->setEnabled(false);
    startRoutine("LoadLoading", LoadLoading());
}

void LevelSelection::TDMMode() {
    runtime().device().showBusyIndicator();
    // Recorded before the routine starts, so the level is in place whenever the scene change
    // happens. This path needs no earlier btnSelectLevel().
    Preferences::Instance(runtime()).setLevel(kTdmLevel);
    startRoutine("LoadLoading1", LoadLoading1());
}

void LevelSelection::btn_back() {
    startRoutine("Backtomenu", Backtomenu());
}

void LevelSelection::startDialog() {
    runtime().device().showBusyIndicator();
}

// The routine uses this component again after its wait, through runtime(), so the component has to
// outlive the three seconds.
sl::Routine LevelSelection::LoadLoading() {
    co_await sl::seconds(3.0f);
    runtime().loadScene(scenes::kLoadingScene);
}

sl::Routine LevelSelection::LoadLoading1() {
    // The same scene change as LoadLoading(), but with a wait of zero instead of three seconds.
    co_await sl::seconds(0.0f);
    runtime().loadScene(scenes::kLoadingScene);
}

sl::Routine LevelSelection::Backtomenu() {
    co_await sl::seconds(1.0f);
    runtime().loadScene(scenes::kMainMenu);
}

}  // namespace game
