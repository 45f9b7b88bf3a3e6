/*
 * Loads and saves the profile record through one key table, so both directions use the same keys
 * in the same order. Instance() rebuilds the record in a per-runtime slot, and the constructor
 * fills it from the store. A setter changes one field but writes all eight, so a record held for
 * long could put old values back over newer ones.
 */
#include "game/profile/Preferences.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "game/profile/Keys.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace game {

namespace {

// The record's last hand-out, per runtime. An optional rather than a heap copy: Instance is
// called from handlers in every screen, and re-creating in place allocates nothing.
struct PreferencesShared {
    std::optional<Preferences> _instance;
};

}  // namespace

// The eight record fields with their keys and defaults, in load and save order.
struct PreferencesLayout {
    // The pointer to member lets one loop reach a different field for each row, in Load() and
    // Save() alike.
    struct RecordKey {
        std::int32_t Preferences::*field;
        std::string_view key;
        std::int32_t defaultValue;
    };
    static constexpr std::array<RecordKey, 8> kRecord = {{
        {&Preferences::_level, keys::kLevel, 1},
        {&Preferences::_levelUnlock, keys::kLevelUnlock, 1},
        {&Preferences::_score, keys::kScore, 0},
        {&Preferences::_rateUs, keys::kRateUs, 1},
        {&Preferences::_control, keys::kControl, 1},
        {&Preferences::_SwordSelected, keys::kSwordSelected, 1},
        {&Preferences::_Sword1Unlock, keys::kSword1Unlock, 0},
        {&Preferences::_Sword2Unlock, keys::kSword2Unlock, 0},
    }};
};

Preferences::Preferences(sl::SettingsStore& store) : store_(store) {
    Load();
}

Preferences& Preferences::Instance(sl::Runtime& runtime) {
    std::optional<Preferences>& slot = runtime.shared<PreferencesShared>()._instance;
    // The store_ reference makes a record unassignable, so the old one is destroyed and a new one
    // constructed in its place.
    slot.emplace(runtime.store());
    return *slot;
}

void Preferences::Load() {
    for (const PreferencesLayout::RecordKey& k : PreferencesLayout::kRecord)
        this->*k.field = store_.getInt(k.key, k.defaultValue);
}

void Preferences::Save() {
    for (const PreferencesLayout::RecordKey& k : PreferencesLayout::kRecord)
        store_.setInt(k.key, this->*k.field);
    store_.flush();
}

void Preferences::Reset() {
    // This empties the whole store, not just the record's keys. Load() then falls back on the
    // table's defaults, such as level 1 and score 0, which are not written until the next Save().
    store_.deleteAll();
    store_.flush();
    Load();
}

// The field must belong to this record, because Save() writes from the members: setScore(50)
// stores 50 along with the seven other values as last loaded.
void Preferences::storeAndSave(std::int32_t& field, int value) {
    field = value;
    Save();
}

void Preferences::setLevel(int value) {
    storeAndSave(_level, value);
}
void Preferences::setLevelUnlock(int value) {
    storeAndSave(_levelUnlock, value);
}
void Preferences::setScore(int value) {
    storeAndSave(_score, value);
}
void Preferences::setRateUs(int value) {
    storeAndSave(_rateUs, value);
}
void Preferences::setSwordSelected(int value) {
    storeAndSave(_SwordSelected, value);
}
void Preferences::setSword1Unlock(int value) {
    storeAndSave(_Sword1Unlock, value);
}
void Preferences::setSword2Unlock(int value) {
    storeAndSave(_Sword2Unlock, value);
}
void Preferences::setControl(int value) {
    storeAndSave(_control, value);
}

}  // namespace game
