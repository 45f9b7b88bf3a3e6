#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sl {

// One stored value; the alternative is the key's kind. Absent while the key is not stored.
using SettingValue = std::variant<std::int32_t, float, std::string>;

// The persistent key-value store of the game's progress. Keys are case-sensitive; a value is
// a 32-bit int, a 32-bit float or a string.
//
// Reads are served from memory and are not virtual: the game reads keys every frame, and every
// store keeps the same memory. A read of an absent key, or of a key holding another kind,
// returns the reader's default. Every write reaches memory at once; a durable store makes it
// durable at the next endFrame() (one transaction for all of the frame's changes) or flush().
//
// Each key ever stored gets a slot that it keeps for the life of the store, deleted or not,
// so a durable store can follow the changes by slot number without copying keys.
class SettingsStore {
public:
    // What the player should be told about saving.
    enum class Saving {
        kWorking,     // every change is being saved
        kFailing,     // the last save failed; changes are kept in memory and retried
        kMemoryOnly,  // nothing of this session will be saved
    };

    virtual ~SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const {
        const Entry* e = entryOf(key);
        return e != nullptr && e->kind == kIntKind ? std::bit_cast<std::int32_t>(e->bits)
                                                   : defaultValue;
    }
    float getFloat(std::string_view key, float defaultValue = 0.0f) const {
        const Entry* e = entryOf(key);
        return e != nullptr && e->kind == kFloatKind ? std::bit_cast<float>(e->bits) : defaultValue;
    }
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const {
        const Entry* e = entryOf(key);
        return e != nullptr && e->kind == kStringKind ? std::get<std::string>(slots_[e->slot].value)
                                                      : std::string(defaultValue);
    }
    bool hasKey(std::string_view key) const {
        const Entry* e = entryOf(key);
        return e != nullptr && e->kind != kAbsent;
    }
    // The number of keys stored.
    std::size_t size() const { return present_; }
    // Calls `visit(key, value)` for each stored key, in the order the keys were first written.
    template <class F>
    void forEachKey(F&& visit) const {
        for (const Slot& s : slots_)
            if (s.present) visit(std::string_view(s.key), s.value);
    }

    // A write that leaves the key exactly as it was changes nothing (floats compare by their
    // bits: NaN equals itself, 0 and -0 differ) and allocates nothing.
    virtual void setInt(std::string_view key, int value);
    virtual void setFloat(std::string_view key, float value);
    virtual void setString(std::string_view key, std::string_view value);
    virtual void deleteKey(std::string_view key);
    virtual void deleteAll();

    // Makes every write so far durable before returning.
    virtual void flush() = 0;
    // Called by the runtime at the end of each frame: commits the frame's writes, if any.
    virtual void endFrame() = 0;

    // Whether progress is being saved, and a sentence for the player when it is not (empty
    // while saving works). Cheap enough to read every frame.
    virtual Saving saving() const { return Saving::kWorking; }
    virtual std::string_view savingNotice() const { return {}; }

protected:
    struct Slot {
        std::string key;
        SettingValue value;
        bool present = false;
    };

    SettingsStore() = default;

    // A write or delete changed the slot `index` (an unchanged write calls nothing).
    virtual void onChanged(std::uint32_t /*index*/) {}
    // Every key is about to be deleted.
    virtual void onClearing() {}

    const Slot& slot(std::uint32_t index) const { return slots_[index]; }
    std::uint32_t slotCount() const { return static_cast<std::uint32_t>(slots_.size()); }
    // Stores a loaded value without reporting a change. REQUIRES: the key is not stored yet.
    void load(std::string_view key, SettingValue value);

private:
    // The kinds as SettingValue's indices, and none.
    static constexpr std::uint8_t kIntKind = 0;
    static constexpr std::uint8_t kFloatKind = 1;
    static constexpr std::uint8_t kStringKind = 2;
    static constexpr std::uint8_t kAbsent = 3;

    // A key's place in the index, with what a read of an int or a float needs, so such a read
    // is one lookup, as in a bare hash map.
    struct Entry {
        std::uint32_t slot = 0;       // into slots_
        std::uint32_t bits = 0;       // an int's or a float's bits while it holds one
        std::uint8_t kind = kAbsent;  // the kind of the value held, if any
    };

    static absl::string_view view(std::string_view key) { return {key.data(), key.size()}; }
    const Entry* entryOf(std::string_view key) const {
        const auto it = index_.find(view(key));
        return it == index_.end() ? nullptr : &it->second;
    }
    Entry& entryFor(std::string_view key);
    // The entry's copy of its slot, after the slot changed.
    void mirror(Entry& entry);
    template <class T, class V>
    void put(std::string_view key, V value);

    absl::flat_hash_map<std::string, Entry> index_;  // key -> entry, never erased
    std::vector<Slot> slots_;
    std::size_t present_ = 0;  // slots holding a value
};

}  // namespace sl
