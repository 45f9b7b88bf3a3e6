/*
 * Builds the level selection screen in code, runs it for some frames and reads back its buttons,
 * locks, stored keys and current scene. A test that needs saved progress writes its keys to the
 * world's store, then calls start(), which builds the scene, fills `Built` and runs the lock pass.
 * After that it presses buttons or calls handlers and advances time. The screen and the test share
 * one store, so saved values can be read back at once.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ScreenWorld.hpp"
#include "game/flow/SceneNames.hpp"
#include "game/menus/LevelSelection.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/models/Animation.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace game::screen_test {
namespace {

constexpr int kLevelCount = 24;

// How the level selection scene is set up before its first frame.
struct LockSetup {
    // With this on, a locked level shows its own picture, and the current level and the pictures
    // of levels 9 and 17 also decide what is open.
    bool multipleLocks = false;
    bool picture8 = true;   // multipleLockSprite[8] set
    bool picture16 = true;  // multipleLockSprite[16] set
};

// What the scene built, for the test to look at.
struct Built {
    sl::Ref<LevelSelection> selection;
    sl::Ref<sl::GameObject> startmission;
    // Entry n - 1 belongs to level n. Building appends, so this holds while the scene has been
    // built once.
    std::vector<sl::Ref<sl::GameObject>> missions;
    std::vector<sl::Ref<sl::GameObject>> infos;
};

// Gives "lock9" for level 9. The result never equals the shared "lock", so a test can tell which
// source filled an image.
std::string lockPicture(int level) {
    return fmt::format("lock{}", level);
}

// A canvas with the level buttons (each with its "lock" child, shown unless its level is in
// `hiddenLocks`), a hidden start dialog with an animator, the mission descriptions and the
// information objects of levels 1-8.
void buildLevelScreen(sl::Runtime& rt, sl::Scene& scene, const LockSetup& setup,
                      const std::set<int>& hiddenLocks, Built& out) {
    sl::GameObject& canvas = rt.createObject("Canvas", nullptr, &scene);
    auto* selection = canvas.addComponent<LevelSelection>();
    out.selection = selection;
    selection->lockSprite.name = "lock";
    selection->multipleLocks = setup.multipleLocks;
    for (int level = 1; level <= kLevelCount; ++level) {
        sl::GameObject& object = rt.createObject(fmt::format("Level{}", level), &canvas);
        auto* button = object.addComponent<sl::Button>();
        button->target = &canvas;
        button->operation = "btnSelectLevel";
        button->argumentKind = "int";
        button->argument = std::to_string(level);
        // The name matters: LevelWorld::lock() finds the child by it, and the scene check reports
        // a level whose lock is gone.
        sl::GameObject& lock = rt.createObject("lock", &object);
        lock.addComponent<sl::Image>();
        lock.setActive(hiddenLocks.count(level) == 0);
        selection->levels.emplace_back(button);

        // Indices count from 0, so entry 8 is level 9 and entry 16 is level 17. An unset picture
        // still takes an entry, which keeps later pictures at their index.
        const bool emptyPicture =
            (level == 9 && !setup.picture8) || (level == 17 && !setup.picture16);
        selection->multipleLockSprite.push_back(
            sl::Sprite{emptyPicture ? std::string() : lockPicture(level)});

        sl::GameObject& mission = rt.createObject(fmt::format("Mission{}", level), &canvas);
        mission.setActive(false);
        selection->MissionsSelection.emplace_back(&mission);
        out.missions.emplace_back(&mission);
        if (level <= 8) {
            sl::GameObject& info = rt.createObject(fmt::format("Info{}", level), &canvas);
            info.setActive(false);
            selection->MissionsSelectionInfo.emplace_back(&info);
            out.infos.emplace_back(&info);
        }
    }
    sl::GameObject& dialog = rt.createObject("StartMission", &canvas);
    dialog.addComponent<sl::Animator>();
    dialog.setActive(false);
    selection->startmission = &dialog;
    out.startmission = &dialog;
}

// A world whose launch scene is the level selection screen, followed by empty scenes of the
// names it requests.
struct LevelWorld : ScreenWorld {
    Built built;

    // The scene function keeps `this` and writes `built` at each load, so a world must not be
    // copied or moved. The setup is captured by copy because the scene is built in start(), when
    // temporary arguments are gone.
    explicit LevelWorld(const LockSetup& setup = {}, std::set<int> hiddenLocks = {}) {
        addScene("Levels", [this, setup, hiddenLocks](sl::Runtime& rt, sl::Scene& scene) {
            buildLevelScreen(rt, scene, setup, hiddenLocks, built);
        });
        addScene(std::string(scenes::kMainMenu), [](sl::Runtime&, sl::Scene&) {});
        addScene(std::string(scenes::kLoadingScene), [](sl::Runtime&, sl::Scene&) {});
    }
    // Call these accessors after start(), since the references are empty before it. Levels count
    // from 1.
    LevelSelection& selection() { return *built.selection; }
    sl::Button& button(int level) { return *selection().levels[level - 1]; }
    sl::GameObject& lock(int level) { return *button(level).gameObject().child("lock"); }
};

struct Run {
    int first;
    int last;
};
// Both ends of a run are included: {{1, 3}, {9, 13}} gives 1 to 3 and 9 to 13. Overlapping runs
// merge.
std::set<int> levelsIn(std::initializer_list<Run> runs) {
    std::set<int> out;
    for (const Run& r : runs)
        for (int n = r.first; n <= r.last; ++n) out.insert(n);
    return out;
}

// The rows follow three blocks: 1-8, 9-16 and 17-24. LevelUnlock opens level 1 up to its value. A
// "levelN" flag equal to 1 opens from the start of N's block up to N, so "level12" opens 9-12, but
// a flag for 9 or 17 opens nothing. With multipleLocks on, the current level acts like such a
// flag, and a picture set for level 9 or 17 opens that level. The sources add up.
TEST(LevelSelectionTest, LockPassOpensExactlyTheLevelsTheRulesName) {
    struct Case {
        const char* name;
        int levelUnlock;                                 // 0: key absent
        int level;                                       // 0: key absent
        std::vector<std::pair<std::string, int>> flags;  // stored ints (key, value)
        LockSetup setup;
        std::set<int> open;
    };
    const LockSetup off{};
    // Both pictures are unset, because a set one would open 9 or 17 and hide what the current
    // level opens by itself.
    const LockSetup on{.multipleLocks = true, .picture8 = false, .picture16 = false};
    // Take "both pictures, Level 12, flag 20": LevelUnlock 4 gives 1-4, the current level gives
    // 9-12 and the flag 17-20. The pictures open 9 and 17, already in those runs. Naming just
    // multipleLocks keeps both pictures, as they default to true.
    const std::vector<Case> cases = {
        {"fresh profile", 0, 0, {}, off, levelsIn({{1, 1}})},
        {"LevelUnlock 5", 5, 0, {}, off, levelsIn({{1, 5}})},
        {"LevelUnlock 24 opens all", 24, 0, {}, off, levelsIn({{1, 24}})},
        {"level10 flag", 1, 0, {{"level10", 1}}, off, levelsIn({{1, 1}, {9, 10}})},
        {"level18 flag", 1, 0, {{"level18", 1}}, off, levelsIn({{1, 1}, {17, 18}})},
        {"level12 flag", 1, 0, {{"level12", 1}}, off, levelsIn({{1, 1}, {9, 12}})},
        {"level24 flag: 17 needs no key",
         1,
         0,
         {{"level24", 1}},
         off,
         levelsIn({{1, 1}, {17, 24}})},
        {"level21 flag", 1, 0, {{"level21", 1}}, off, levelsIn({{1, 1}, {17, 21}})},
        {"level17 flag alone opens nothing", 1, 0, {{"level17", 1}}, off, levelsIn({{1, 1}})},
        {"a flag of 2 opens nothing",
         1,
         0,
         {{"level12", 2}, {"level20", -1}},
         off,
         levelsIn({{1, 1}})},
        {"level10 and level16 flags",
         1,
         0,
         {{"level10", 1}, {"level16", 1}},
         off,
         levelsIn({{1, 1}, {9, 16}})},
        {"no key opens level 9 or level 25",
         1,
         0,
         {{"level9", 1}, {"level25", 1}},
         off,
         levelsIn({{1, 1}})},
        {"keys are case-sensitive",
         1,
         0,
         {{"Level12", 1}, {"LEVEL20", 1}},
         off,
         levelsIn({{1, 1}})},
        {"unlock and flag together", 3, 0, {{"level19", 1}}, off, levelsIn({{1, 3}, {17, 19}})},
        {"current level ignored while multipleLocks is off", 3, 13, {}, off, levelsIn({{1, 3}})},
        {"multipleLocks: Level 13, unlock 3", 3, 13, {}, on, levelsIn({{1, 3}, {9, 13}})},
        {"multipleLocks: Level 10", 1, 10, {}, on, levelsIn({{1, 1}, {9, 10}})},
        {"multipleLocks: Level 24", 1, 24, {}, on, levelsIn({{1, 1}, {17, 24}})},
        {"multipleLocks: Level 18", 2, 18, {}, on, levelsIn({{1, 2}, {17, 18}})},
        {"multipleLocks: Level 9 opens nothing", 1, 9, {}, on, levelsIn({{1, 1}})},
        {"multipleLocks: Level 17 opens nothing", 1, 17, {}, on, levelsIn({{1, 1}})},
        {"multipleLocks: Level 25 opens nothing", 2, 25, {}, on, levelsIn({{1, 2}})},
        {"multipleLocks: picture 8 set opens 9",
         1,
         0,
         {},
         {.multipleLocks = true, .picture8 = true, .picture16 = false},
         levelsIn({{1, 1}, {9, 9}})},
        {"multipleLocks: picture 16 set opens 17",
         1,
         0,
         {},
         {.multipleLocks = true, .picture8 = false, .picture16 = true},
         levelsIn({{1, 1}, {17, 17}})},
        {"multipleLocks: both pictures, Level 12, flag 20",
         4,
         12,
         {{"level20", 1}},
         {.multipleLocks = true},
         levelsIn({{1, 4}, {9, 12}, {17, 20}})},
        {"multipleLocks: pictures cannot open levels 1-8",
         1,
         5,
         {},
         {.multipleLocks = true},
         levelsIn({{1, 1}, {9, 9}, {17, 17}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld world(c.setup);
        if (c.levelUnlock) world.store.setInt(keys::kLevelUnlock, c.levelUnlock);
        if (c.level) world.store.setInt(keys::kLevel, c.level);
        for (const auto& [key, value] : c.flags) world.store.setInt(key, value);
        // The keys must be stored before this call, because the lock pass reads them as the screen
        // starts.
        world.start();
        for (int level = 1; level <= kLevelCount; ++level) {
            const bool open = c.open.count(level) > 0;
            EXPECT_EQ(world.button(level).enabled(), open) << "level " << level;
            // Opening hides the lock; locking leaves it as the scene set it (shown).
            EXPECT_EQ(world.lock(level).activeSelf(), !open) << "level " << level;
            // The profile's own openings, as --level reads them without a menu scene.
            if (!c.setup.multipleLocks) {
                // openInProfile() gets the store and no scene, so it can't see multipleLocks or
                // the pictures; the answers are comparable while the switch is off.
                EXPECT_EQ(LevelSelection::openInProfile(world.store, level), open)
                    << "level " << level;
            }
            if (open) continue;
            // Taken from the screen's list and not from lockPicture(), since a row may leave level
            // 9 or 17 without a picture.
            const std::string picture = c.setup.multipleLocks
                                            ? world.selection().multipleLockSprite[level - 1].name
                                            : "lock";
            EXPECT_EQ(world.lock(level).getComponent<sl::Image>()->sprite.name, picture)
                << "level " << level;
        }
    }
}

// Uses an empty store and no scene. The count must be qualified: plain kLevelCount is the 24
// declared above, a level that an empty profile keeps closed.
TEST(LevelSelectionTest, TheProfileAlwaysOffersTheTdmLevelAndNothingOutsideTheCampaign) {
    sl::MemorySettingsStore store;
    EXPECT_TRUE(LevelSelection::openInProfile(store, 1));
    EXPECT_TRUE(LevelSelection::openInProfile(store, game::kLevelCount));
    for (int level : {0, -1, game::kLevelCount + 1})
        EXPECT_FALSE(LevelSelection::openInProfile(store, level)) << level;
}

// Levels 2 and 20 start with a hidden lock, level 3 with a shown one, and an empty store locks the
// three in both modes. Locking fills the image even of a hidden lock but must not bring it into
// view.
TEST(LevelSelectionTest, LockingSetsThePictureButLeavesTheLockVisibilityAlone) {
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "multipleLocks on" : "multipleLocks off");
        LevelWorld world({.multipleLocks = multiple}, /*hiddenLocks=*/{2, 20});
        world.start();
        for (const int level : {2, 3, 20}) {
            SCOPED_TRACE(level);
            EXPECT_FALSE(world.button(level).enabled());
            EXPECT_EQ(world.lock(level).activeSelf(), level == 3) << "as the scene set it";
            EXPECT_EQ(world.lock(level).getComponent<sl::Image>()->sprite.name,
                      multiple ? lockPicture(level) : "lock");
        }
    }
}

TEST(LevelSelectionTest, LockedButtonsIgnorePressesAndFirstFrameSetsTimeScale) {
    LevelWorld world;
    world.start();
    world.runtime->setTimeScale(0.0f);
    // A second screen start: the lock pass sets the time scale back to 1.
    world.runtime->loadScene("Levels");
    // The load is a request until a frame runs. This frame swaps the scene and starts the new
    // screen; its builder has replaced `built.selection`, so the checks below read the new locks.
    world.frames(1);
    EXPECT_EQ(world.runtime->timeScale(), 1.0f);
    EXPECT_EQ(world.lock(2).getComponent<sl::Image>()->sprite.name, "lock");

    // An empty store leaves level 2 locked, so the press is refused. Level 1 is open, and its
    // press goes through the binding to btnSelectLevel(1).
    EXPECT_FALSE(world.button(2).click());
    EXPECT_FALSE(world.built.startmission->activeSelf());
    EXPECT_TRUE(world.button(1).click());
    EXPECT_TRUE(world.built.startmission->activeSelf());
    EXPECT_EQ(world.store.getInt(keys::kLevel), 1);
}

TEST(LevelSelectionTest, SelectingALevelShowsItsDescriptionAndStoresItAtOnce) {
    LevelWorld world;
    world.start();
    LevelSelection& selection = world.selection();
    // Two leftovers: level 5's description must go off when another level is chosen, while level
    // 6's information must stay, because level 9 has no information object to replace it.
    world.built.missions[4]->setActive(true);
    world.built.infos[5]->setActive(true);

    selection.btnSelectLevel(9);
    EXPECT_TRUE(world.built.startmission->activeSelf());
    EXPECT_EQ(selection.j, 8);
    EXPECT_EQ(selection.k, 8);
    EXPECT_EQ(selection.mylevelselect, 9);
    for (int i = 0; i < kLevelCount; ++i)
        EXPECT_EQ(world.built.missions[i]->activeSelf(), i == 8) << "mission " << i;
    EXPECT_TRUE(world.built.infos[5]->activeSelf()) << "levels past 8 leave the information";
    EXPECT_EQ(world.store.getInt(keys::kLevel), 9) << "stored without pressing start";
    EXPECT_EQ(world.store.getInt(keys::kLevelUnlock), 1) << "the whole record is saved";

    // Level 3 is within the first eight, so the information list changes too: index 2 goes on and
    // index 5, still showing, goes off.
    selection.btnSelectLevel(3);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(world.built.infos[i]->activeSelf(), i == 2) << i;
    for (int i = 0; i < kLevelCount; ++i) EXPECT_EQ(world.built.missions[i]->activeSelf(), i == 2);
    EXPECT_EQ(world.store.getInt(keys::kLevel), 3);
}

TEST(LevelSelectionTest, LevelOutsideTheListsIsLoggedAndStoredUnlessItIsNoLevel) {
    struct Case {
        int level;
        std::string logLine;
        int stored;  // "level" afterwards (it starts at 1)
    };
    // A level above the lists is logged yet stored; one below 1 is refused and the old value
    // stays. INT_MIN - 1 would overflow a signed int, so the lower bound has to be tested before
    // an index is derived.
    const std::vector<Case> cases = {
        {30, "LevelSelection: MissionsSelection has no entry for level 30", 30},
        {INT_MAX, "LevelSelection: MissionsSelection has no entry for level 2147483647", INT_MAX},
        {0, "LevelSelection: 0 is not a level (levels count from 1)", 1},
        {INT_MIN, "LevelSelection: -2147483648 is not a level (levels count from 1)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelWorld world;
        world.start();
        world.selection().btnSelectLevel(c.level);
        EXPECT_TRUE(world.log.contains(c.logLine));
        EXPECT_EQ(world.store.getInt(keys::kLevel, 1), c.stored);
    }
}

TEST(LevelSelectionTest, RoutinesLoadTheirScenesAfterTheirWaits) {
    // 2.95 s is 59 steps, one short of a 3 s wait, and 0.95 s is 19, one short of 1 s. The 0.15 s
    // added afterwards is three steps: enough to end the wait, let the scene request take effect
    // and absorb float rounding.
    constexpr float kDt = 0.05f;
    {
        SCOPED_TRACE("TDMMode: level 25, busy indicator, loading scene on the next frame");
        LevelWorld world;
        world.start();
        // The stored level and the indicator are checked before a frame runs, so both must happen
        // in the call itself, with the load left to the routine.
        world.selection().TDMMode();
        EXPECT_EQ(world.store.getInt(keys::kLevel), 25);
        EXPECT_EQ(world.device.busyShown, 1);
        world.frames(1, kDt);  // the routine resumes and requests the scene
        EXPECT_EQ(world.sceneName(), "Levels");
        world.frames(1, kDt);  // the request takes effect
        EXPECT_EQ(world.sceneName(), scenes::kLoadingScene);
    }
    {
        SCOPED_TRACE("playbutton: animator off at once, loading scene 3 s later");
        LevelWorld world;
        world.start();
        world.selection().btnSelectLevel(2);
        world.selection().playbutton();
        EXPECT_FALSE(world.built.startmission->getComponent<sl::Animator>()->enabled());
        world.run(2.95, kDt);
        EXPECT_EQ(world.sceneName(), "Levels");
        world.run(0.15, kDt);
        EXPECT_EQ(world.sceneName(), scenes::kLoadingScene);
        EXPECT_EQ(world.store.getInt(keys::kLevel), 2);
    }
    {
        SCOPED_TRACE("btn_back: main menu 1 s later; stands still at time scale 0");
        LevelWorld world;
        world.start();
        world.selection().btn_back();
        // The wait counts scaled time. These 2 s at scale 0 add nothing, so a full second is still
        // due once the scale is 1 again.
        world.runtime->setTimeScale(0.0f);
        world.run(2.0, kDt);
        EXPECT_EQ(world.sceneName(), "Levels");
        world.runtime->setTimeScale(1.0f);
        world.run(0.95, kDt);
        EXPECT_EQ(world.sceneName(), "Levels");
        world.run(0.15, kDt);
        EXPECT_EQ(world.sceneName(), scenes::kMainMenu);
    }
}

TEST(LevelSelectionTest, StartDialogShowsTheBusyIndicator) {
    LevelWorld world;
    world.start();
    world.selection().startDialog();
    EXPECT_EQ(world.device.busyShown, 1);
}

// validate() returns an empty text for a complete screen, otherwise a message naming the field.
// Each defect is undone or made irrelevant before the next, so a message has one cause.
TEST(LevelSelectionTest, SceneCheckNamesWhatTheScreenLacks) {
    LevelWorld world;
    world.start();
    LevelSelection& selection = world.selection();
    const sl::TypeInfo& type = selection.type();
    EXPECT_EQ(type.validate(selection), "");

    selection.multipleLocks = true;
    // 17 pictures are too few for 24 levels, but that counts while multipleLocks is on: a later
    // check passes with the list still short and the switch off.
    selection.multipleLockSprite.resize(17);
    EXPECT_NE(type.validate(selection).find("multipleLockSprite"), std::string::npos);
    selection.multipleLocks = false;

    // Level 4 is entry 3, hence "levels[3]" below. The frame that follows lets the destruction
    // take effect before the check.
    world.runtime->destroy(*world.button(4).gameObject().child("lock"));
    world.frames(1);
    EXPECT_NE(type.validate(selection).find("levels[3]"), std::string::npos);

    // This leaves 23 buttons with 24 descriptions, which passes, so a longer list is allowed. Ten
    // descriptions for 23 buttons are not.
    selection.levels.erase(selection.levels.begin() + 3);
    EXPECT_EQ(type.validate(selection), "");
    selection.MissionsSelection.resize(10);
    EXPECT_NE(type.validate(selection).find("MissionsSelection"), std::string::npos);
}

}  // namespace
}  // namespace game::screen_test
