/*
 * Reads, steps and displays one value of the settings store. No copy is held here: each press
 * reads the current value, changes it and writes it back, and each frame formats it afresh.
 * Validation guarantees the ordered range and positive step that the clamping and the division
 * rely on.
 */
#include "runtime/ui/StoredSetting.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/core/Runtime.hpp"
#include "runtime/store/SettingsStore.hpp"
#include "runtime/ui/Readout.hpp"
#include "runtime/ui/Text.hpp"

namespace sl {

void StoredSetting::describe(TypeTable<StoredSetting>& t) {
    t.field("key", &StoredSetting::key);
    t.field("unit", &StoredSetting::unit);
    t.field("minimum", &StoredSetting::minimum);
    t.field("maximum", &StoredSetting::maximum);
    t.field("step", &StoredSetting::step);
    t.field("defaultValue", &StoredSetting::defaultValue);
    t.field("valueText", &StoredSetting::valueText);
    t.operation("Increase", &StoredSetting::Increase);
    t.operation("Decrease", &StoredSetting::Decrease);
    t.operation("Toggle", &StoredSetting::Toggle);
    t.validate([](const StoredSetting& s) { return s.problem(); });
}

// A switch must pass the number checks too. The default may lie outside the range, since reading
// clamps it.
std::string StoredSetting::problem() const {
    if (key.empty()) return "a stored setting needs a key";
    if (!(std::isfinite(minimum) && std::isfinite(maximum) && minimum <= maximum))
        return "a stored setting needs finite minimum <= maximum";
    if (!(std::isfinite(step) && step > 0.0f)) return "a stored setting needs a step above 0";
    if (!std::isfinite(defaultValue)) return "a stored setting needs a finite default";
    return {};
}

// For a switch, a nonzero stored int counts as on. A stored float that is not finite falls back to
// the default, because clamp would let NaN through.
float StoredSetting::value() const {
    if (unit == SettingUnit::OnOff)
        return store().getInt(key, defaultValue != 0.0f ? 1 : 0) != 0 ? 1.0f : 0.0f;
    const float v = store().getFloat(key, defaultValue);
    return std::isfinite(v) ? std::clamp(v, minimum, maximum)
                            : std::clamp(defaultValue, minimum, maximum);
}

void StoredSetting::write(float v) {
    if (unit == SettingUnit::OnOff) {
        store().setInt(key, v != 0.0f ? 1 : 0);
        return;
    }
    // Whole steps from the minimum, so repeated presses land on the same values.
    const float steps = std::round((v - minimum) / step);
    // The clamp comes last because whole steps can overshoot: with 0..1 by 0.4, a press at 0.8
    // asks for 1.2, three steps, and stores 1.
    store().setFloat(key, std::clamp(minimum + steps * step, minimum, maximum));
}

// On a switch this sets on rather than flipping, so repeated presses change nothing more.
void StoredSetting::Increase() {
    write(unit == SettingUnit::OnOff ? 1.0f : value() + step);
}
void StoredSetting::Decrease() {
    write(unit == SettingUnit::OnOff ? 0.0f : value() - step);
}
// On a number, the 0 or 1 still goes through the rounding and clamping: with a minimum of 0.5, a
// value of 0.8 becomes 0.5.
void StoredSetting::Toggle() {
    write(value() != 0.0f ? 0.0f : 1.0f);
}

void StoredSetting::onFrame() {
    Text* text = valueText.get();
    if (!text) return;
    const float v = value();
    switch (unit) {
        case SettingUnit::Percent:
            // Rounded, not truncated: 0.125 shows as "13%".
            showReadout(*text, "{}%", static_cast<int>(std::lround(v * 100.0f)));
            break;
        case SettingUnit::Times:
            showReadout(*text, "{:.2f}x", v);
            break;
        case SettingUnit::Degrees:
            showReadout(*text, "{}°", static_cast<int>(std::lround(v)));
            break;
        case SettingUnit::OnOff:
            showReadout(*text, "{}", v != 0.0f ? "On" : "Off");
            break;
    }
}

}  // namespace sl
