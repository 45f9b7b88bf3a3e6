/*
 * Checks the Preferences record against a store that logs its writes. The record is loaded from
 * the store on each access, a setter writes all eight keys and flushes, and Reset empties the
 * store. The tests therefore compare the ordered events as well as the stored values. No scene or
 * frame is needed; a created runtime is enough.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreenWorld.hpp"
#include "game/profile/Keys.hpp"
#include "game/profile/Preferences.hpp"

namespace game::boot_test {

using namespace screen_test;
namespace {

// The order in which a setter writes the keys. It is compared with the event list as it stands,
// and the values in the empty-store test follow the same order.
const std::vector<std::string> kRecordOrder = {"level",        "levelUnlock", "score",
                                               "rateUs",       "control",     "swordSelected",
                                               "sword1Unlock", "sword2Unlock"};

// GoogleTest makes a new fixture for each test, so every test begins with an empty store and no
// events.
class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() { world.create(); }
    // Each call loads the record again, so call it anew after writing to the store directly.
    Preferences& record() { return Preferences::Instance(*world.runtime); }

    ScreenWorld world;
};

TEST_F(PreferencesTest, EmptyStoreReportsTheDefaults) {
    const Preferences& p = record();
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.LevelUnlock(), 1);
    EXPECT_EQ(p.Score(), 0);
    EXPECT_EQ(p.RateUs(), 1);
    EXPECT_EQ(p.Control(), 1);
    EXPECT_EQ(p.SwordSelected(), 1);
    EXPECT_EQ(p.Sword1Unlock(), 0);
    EXPECT_EQ(p.Sword2Unlock(), 0);
    EXPECT_TRUE(world.store.events.empty()) << "reading the record writes nothing";
}

TEST_F(PreferencesTest, EveryInstanceIsLoadedAfresh) {
    (void)record();
    // Written past the record after it was first loaded: a cached copy would still report the
    // default 1 for both.
    world.store.setInt(keys::kLevelUnlock, 6);
    world.store.setInt(keys::kRateUs, 9);
    EXPECT_EQ(record().LevelUnlock(), 6);
    EXPECT_EQ(record().RateUs(), 9);
}

TEST_F(PreferencesTest, CoinsStoredStraightSurviveALaterLevelAssignment) {
    EXPECT_EQ(record().Score(), 0);
    world.store.setInt(keys::kScore, 4321);
    // A setter writes the score along with the level. Had it used the record loaded before the
    // direct write, it would have put 0 over 4321.
    record().setLevel(7);
    EXPECT_EQ(world.store.getInt(keys::kScore), 4321);
    EXPECT_EQ(world.store.getInt(keys::kLevel), 7);
}

TEST_F(PreferencesTest, LevelOnAnEmptyStoreWritesAllEightKeysInOrderThenFlushes) {
    record().setLevel(3);
    std::vector<std::string> expected = kRecordOrder;
    expected.emplace_back("(flush)");
    EXPECT_EQ(world.store.events, expected);
    // The 3 just set, then the defaults of the other seven keys in the order of kRecordOrder.
    const std::vector<int> values = {3, 1, 0, 1, 1, 1, 0, 0};
    for (std::size_t i = 0; i < kRecordOrder.size(); ++i) {
        EXPECT_TRUE(world.store.hasKey(kRecordOrder[i])) << kRecordOrder[i];
        // The fallback of -99 keeps a missing key from passing for a stored 0.
        EXPECT_EQ(world.store.getInt(kRecordOrder[i], -99), values[i]) << kRecordOrder[i];
    }
}

TEST_F(PreferencesTest, EverySetterRewritesTheWholeRecordAndChangesOnlyItsKey) {
    struct Case {
        const char* key;
        std::function<void(Preferences&, int)> set;
        std::function<int(const Preferences&)> get;
    };
    const std::vector<Case> cases = {
        {"level", &Preferences::setLevel, &Preferences::Level},
        {"levelUnlock", &Preferences::setLevelUnlock, &Preferences::LevelUnlock},
        {"score", &Preferences::setScore, &Preferences::Score},
        {"rateUs", &Preferences::setRateUs, &Preferences::RateUs},
        {"control", &Preferences::setControl, &Preferences::Control},
        {"swordSelected", &Preferences::setSwordSelected, &Preferences::SwordSelected},
        {"sword1Unlock", &Preferences::setSword1Unlock, &Preferences::Sword1Unlock},
        {"sword2Unlock", &Preferences::setSword2Unlock, &Preferences::Sword2Unlock},
    };
    std::vector<std::string> expectedEvents = kRecordOrder;
    expectedEvents.emplace_back("(flush)");
    // Raised before each use, so the cases get 41 to 48. All of these differ from the filler 10,
    // which shows up any key that was changed by mistake.
    int value = 40;
    for (const Case& c : cases) {
        // The filling is logged as well, so the events are cleared before the setter runs.
        for (const std::string& key : kRecordOrder) world.store.setInt(key, 10);
        world.store.events.clear();
        ++value;
        c.set(record(), value);
        EXPECT_EQ(world.store.events, expectedEvents) << c.key;
        for (const std::string& key : kRecordOrder)
            EXPECT_EQ(world.store.getInt(key), key == c.key ? value : 10) << c.key << ": " << key;
        // Read through a newly loaded record, so the value has made the trip through the store.
        EXPECT_EQ(c.get(record()), value) << c.key;
    }
}

TEST_F(PreferencesTest, ResetErasesTheWholeStoreFlushesAndLoadsTheDefaults) {
    sl::SettingsStore& store = world.store;
    store.setInt(keys::kLevel, 9);
    store.setInt(keys::kScore, 800);
    // From here on the keys lie outside the eight of the record, in all three value types. They
    // show that Reset clears the whole store and not just its own keys.
    store.setInt(keys::kM416, 1);
    store.setInt(keys::kCombatFieldPanel, 1);
    store.setInt(keys::levelFlag(19), 1);
    store.setString(keys::kLayout[10].flag, keys::kLayoutCustomized);
    store.setFloat(keys::kLayout[10].x, 120.5f);
    store.setString(keys::kLastChestOpen, "639028224000000000");
    world.store.events.clear();

    // Loaded while the store is still full, hence level 9. The same reference must report the
    // defaults after Reset, without another call to record().
    Preferences& p = record();
    EXPECT_EQ(p.Level(), 9);
    p.Reset();

    EXPECT_EQ(world.store.size(), 0u);
    // No key is written after the erase: the defaults are reported by the record but not stored.
    EXPECT_EQ(world.store.events, (std::vector<std::string>{"(deleteAll)", "(flush)"}));
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.Score(), 0);
    EXPECT_EQ(p.RateUs(), 1);
}

}  // namespace
}  // namespace game::boot_test
