#pragma once

#include <cstdint>

namespace sl {
class Runtime;
class SettingsStore;
}  // namespace sl

namespace game {

// The profile record: typed access to the eight profile keys. Every Instance() is a record
// freshly loaded from the store, and every setter rewrites all eight keys and flushes, so keys
// that other code writes straight into the store ("score" above all) are never overwritten
// with stale values. Callers do not hold on to a record: every use reads Instance() again.
class Preferences {
public:
    explicit Preferences(sl::SettingsStore& store);

    // A record loaded now; it replaces the one the previous call handed out.
    static Preferences& Instance(sl::Runtime& runtime);

    void Load();   // reads the eight keys in catalogue order, with their defaults
    void Save();   // writes the eight keys in the same order, then flushes
    void Reset();  // deletes every key of the store, flushes, then loads the defaults

    int Level() const { return _level; }
    int LevelUnlock() const { return _levelUnlock; }
    int Score() const { return _score; }
    int RateUs() const { return _rateUs; }
    int SwordSelected() const { return _SwordSelected; }
    int Sword1Unlock() const { return _Sword1Unlock; }
    int Sword2Unlock() const { return _Sword2Unlock; }
    int Control() const { return _control; }

    // Each stores the value, then saves the whole record (all eight keys, then a flush).
    void setLevel(int value);
    void setLevelUnlock(int value);
    void setScore(int value);
    void setRateUs(int value);
    void setSwordSelected(int value);
    void setSword1Unlock(int value);
    void setSword2Unlock(int value);
    void setControl(int value);

private:
    friend struct PreferencesLayout;  // the key table of Load and Save

    void storeAndSave(std::int32_t& field, int value);  // field = value, then Save()

    sl::SettingsStore& store_;
    std::int32_t _level = 1;
    std::int32_t _levelUnlock = 1;
    std::int32_t _score = 0;
    std::int32_t _rateUs = 1;
    std::int32_t _SwordSelected = 1;
    std::int32_t _Sword1Unlock = 0;
    std::int32_t _Sword2Unlock = 0;
    std::int32_t _control = 1;
};

}  // namespace game
