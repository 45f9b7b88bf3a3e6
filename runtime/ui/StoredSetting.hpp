#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/EnumNames.hpp"
#include "runtime/core/Object.hpp"

namespace sl {

class Text;

// How a setting's value reads on the page.
enum class SettingUnit {
    Percent,  // 0..1 as "0%".."100%"
    Times,    // a factor, "1.25x"
    Degrees,  // "75°"
    OnOff,    // a switch: "On" / "Off"
};
template <>
struct EnumNames<SettingUnit> {
    static constexpr std::array<std::string_view, 4> names{"percent", "times", "degrees", "onOff"};
};

// One row of a settings page: a value kept in the settings store under `key`, changed by the
// row's buttons (bound to Increase and Decrease, or Toggle) and shown in `valueText` every
// frame as the store holds it (so a change made elsewhere shows too). A number is a float kept
// within `minimum`..`maximum`, moved by `step`; a switch (unit OnOff) is an int, 1 on and 0
// off. An absent key, or one of another kind, reads `defaultValue`. Whoever the setting is for
// (the window client, the game) reads the same key.
class StoredSetting : public Component {
public:
    static constexpr std::string_view kTypeName = "StoredSetting";

    std::string key;
    SettingUnit unit = SettingUnit::Percent;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float step = 0.1f;
    float defaultValue = 1.0f;
    Ref<Text> valueText;

    // The value now: the stored one within minimum..maximum (a switch: 0 or 1).
    float value() const;
    void Increase();
    void Decrease();
    void Toggle();

    static void describe(TypeTable<StoredSetting>& t);

protected:
    void onFrame() override;

private:
    void write(float value);
    std::string problem() const;
};

}  // namespace sl
