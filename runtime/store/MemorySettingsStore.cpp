/*
 * Keeps settings in a map from key to typed value and reports each real change to a hook. The
 * setters go through putSetting to put, which returns the entry it added or altered, or null when
 * the key already held exactly that value; only an entry reaches onWritten. Deletions work the
 * other way round, with their hooks called before the map is touched. Reads fall back to the
 * caller's default when the lookup gives null.
 */
#include "runtime/store/MemorySettingsStore.hpp"

#include <bit>

namespace sl {

namespace {

bool sameValue(std::int32_t a, std::int32_t b) {
    return a == b;
}
// With == a NaN would count as a change on each write, and -0.0f written over 0.0f would be
// dropped.
bool sameValue(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool sameValue(const std::string& a, std::string_view b) {
    return a == b;
}

template <class T, class V>
SettingsMap::value_type* put(SettingsMap& values, std::string_view key, V value) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return &*values.emplace(std::string(key), SettingValue(std::in_place_type<T>, value)).first;
    }
    if (T* held = std::get_if<T>(&it->second)) {
        if (sameValue(*held, value)) return nullptr;
        *held = value;  // a string keeps its capacity
    } else {
        // Another kind is held, so the write counts as a change even when the numbers agree: float
        // 1.0f set over int 1 ends here.
        it->second.template emplace<T>(value);
    }
    return &*it;
}

}  // namespace

SettingsMap::value_type* putSetting(SettingsMap& values, std::string_view key, std::int32_t value) {
    return put<std::int32_t>(values, key, value);
}

SettingsMap::value_type* putSetting(SettingsMap& values, std::string_view key, float value) {
    return put<float>(values, key, value);
}

SettingsMap::value_type* putSetting(SettingsMap& values, std::string_view key,
                                    std::string_view value) {
    return put<std::string>(values, key, value);
}

int MemorySettingsStore::getInt(std::string_view key, int defaultValue) const {
    const std::int32_t* value = findSetting<std::int32_t>(values_, key);
    return value != nullptr ? *value : defaultValue;
}

float MemorySettingsStore::getFloat(std::string_view key, float defaultValue) const {
    const float* value = findSetting<float>(values_, key);
    return value != nullptr ? *value : defaultValue;
}

std::string MemorySettingsStore::getString(std::string_view key,
                                           std::string_view defaultValue) const {
    const std::string* value = findSetting<std::string>(values_, key);
    return value != nullptr ? *value : std::string(defaultValue);
}

bool MemorySettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemorySettingsStore::setInt(std::string_view key, int value) {
    if (const auto* entry = putSetting(values_, key, value)) onWritten(*entry);
}

void MemorySettingsStore::setFloat(std::string_view key, float value) {
    if (const auto* entry = putSetting(values_, key, value)) onWritten(*entry);
}

void MemorySettingsStore::setString(std::string_view key, std::string_view value) {
    if (const auto* entry = putSetting(values_, key, value)) onWritten(*entry);
}

void MemorySettingsStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    // The hook gets a reference to the entry, which would dangle after the erase, so it has to run
    // first.
    onErasing(*it);
    values_.erase(it);
}

void MemorySettingsStore::deleteAll() {
    // Called even when the map is empty.
    onClearing();
    values_.clear();
}

}  // namespace sl
