#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "runtime/store/SettingsStore.hpp"

namespace sl {

// One stored value; the alternative is the key's kind.
using SettingValue = std::variant<std::int32_t, float, std::string>;

// Hashes std::string and std::string_view alike, so a lookup by view builds no string.
struct SettingKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

// The in-memory form of a store, shared by every implementation.
using SettingsMap = std::unordered_map<std::string, SettingValue, SettingKeyHash, std::equal_to<>>;

// The stored value of `key` if it is of kind T, else null.
template <class T>
const T* findSetting(const SettingsMap& values, std::string_view key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Stores a value under `key`, replacing one of any kind. Returns the entry when this changed
// the map, null when the key already held exactly this value (floats compare by their bits:
// NaN equals itself, 0 and -0 differ). An unchanged write allocates nothing. The entry stays
// valid until its key is erased.
SettingsMap::value_type* putSetting(SettingsMap& values, std::string_view key, std::int32_t value);
SettingsMap::value_type* putSetting(SettingsMap& values, std::string_view key, float value);
SettingsMap::value_type* putSetting(SettingsMap& values, std::string_view key,
                                    std::string_view value);

// A store that keeps everything in memory and forgets it when destroyed; flush() and endFrame()
// do nothing. For tests and for running without a writable disk, and the memory of every
// durable store, which follows the changes through the protected hooks.
class MemorySettingsStore : public SettingsStore {
public:
    MemorySettingsStore() = default;

    int getInt(std::string_view key, int defaultValue = 0) const override;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool hasKey(std::string_view key) const override;

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    void flush() override {}
    void endFrame() override {}

    const SettingsMap& values() const { return values_; }

protected:
    explicit MemorySettingsStore(SettingsMap values) : values_(std::move(values)) {}

    // A write changed `entry` (a write that leaves the value as it was calls nothing). The
    // entry stays valid until onErasing or onClearing reports it gone.
    virtual void onWritten(const SettingsMap::value_type& /*entry*/) {}
    // `entry` is about to be erased.
    virtual void onErasing(const SettingsMap::value_type& /*entry*/) {}
    // Every entry is about to be erased.
    virtual void onClearing() {}

private:
    SettingsMap values_;
};

}  // namespace sl
