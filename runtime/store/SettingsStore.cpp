/*
 * Carries out the writes of the store on two structures kept in step: a slot with the full value
 * and an index entry with a copy for quick reads. A write changes the slot, mirror brings the
 * entry up to date, and onChanged hears the slot number last, when both agree.
 */
#include "runtime/store/SettingsStore.hpp"

#include <bit>

namespace sl {

namespace {

bool sameValue(std::int32_t a, std::int32_t b) {
    return a == b;
}
bool sameValue(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool sameValue(const std::string& a, std::string_view b) {
    return a == b;
}

}  // namespace

SettingsStore::Entry& SettingsStore::entryFor(std::string_view key) {
    const auto [it, added] = index_.try_emplace(view(key));
    if (added) {
        it->second.slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{std::string(key), SettingValue(), false});
    }
    return it->second;
}

// A string leaves the old bits in place; readers look at them only under an int or float kind.
void SettingsStore::mirror(Entry& entry) {
    const Slot& s = slots_[entry.slot];
    entry.kind = s.present ? static_cast<std::uint8_t>(s.value.index()) : kAbsent;
    if (const auto* i = std::get_if<std::int32_t>(&s.value)) {
        entry.bits = std::bit_cast<std::uint32_t>(*i);
    } else if (const auto* f = std::get_if<float>(&s.value)) {
        entry.bits = std::bit_cast<std::uint32_t>(*f);
    }
}

template <class T, class V>
void SettingsStore::put(std::string_view key, V value) {
    Entry& entry = entryFor(key);
    const std::uint32_t index = entry.slot;
    Slot& s = slots_[index];
    // Tested before any comparison, since a new slot holds int 0 and a deleted one its last value:
    // a first setInt of 0 would otherwise pass for unchanged and never be stored.
    if (!s.present) {
        s.value.template emplace<T>(value);
        s.present = true;
        ++present_;
    } else if (T* held = std::get_if<T>(&s.value)) {
        if (sameValue(*held, value)) return;
        *held = value;  // a string keeps its capacity
    } else {
        s.value.template emplace<T>(value);
    }
    mirror(entry);
    onChanged(index);
}

void SettingsStore::setInt(std::string_view key, int value) {
    put<std::int32_t>(key, static_cast<std::int32_t>(value));
}

void SettingsStore::setFloat(std::string_view key, float value) {
    put<float>(key, value);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    put<std::string>(key, value);
}

void SettingsStore::deleteKey(std::string_view key) {
    const auto it = index_.find(view(key));
    if (it == index_.end() || !slots_[it->second.slot].present) return;
    slots_[it->second.slot].present = false;
    --present_;
    mirror(it->second);
    onChanged(it->second.slot);
}

void SettingsStore::deleteAll() {
    // Runs before present_ is reset, because an override may ask size() whether there is anything
    // to clear.
    onClearing();
    for (Slot& s : slots_) s.present = false;
    for (auto& [key, entry] : index_) entry.kind = kAbsent;
    present_ = 0;
}

void SettingsStore::load(std::string_view key, SettingValue value) {
    Entry& entry = entryFor(key);
    Slot& s = slots_[entry.slot];
    s.value = std::move(value);
    s.present = true;
    // Counts without a check, so loading a key already stored would make size() one too high.
    ++present_;
    mirror(entry);
}

}  // namespace sl
