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

std::uint32_t SettingsStore::slotFor(std::string_view key) {
    const auto [it, added] =
        index_.try_emplace(view(key), static_cast<std::uint32_t>(slots_.size()));
    if (added) slots_.push_back(Slot{std::string(key), SettingValue(), false});
    return it->second;
}

template <class T, class V>
void SettingsStore::put(std::string_view key, V value) {
    const std::uint32_t index = slotFor(key);
    Slot& s = slots_[index];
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
    if (it == index_.end() || !slots_[it->second].present) return;
    slots_[it->second].present = false;
    --present_;
    onChanged(it->second);
}

void SettingsStore::deleteAll() {
    onClearing();
    for (Slot& s : slots_) s.present = false;
    present_ = 0;
}

void SettingsStore::load(std::string_view key, SettingValue value) {
    Slot& s = slots_[slotFor(key)];
    s.value = std::move(value);
    s.present = true;
    ++present_;
}

}  // namespace sl
