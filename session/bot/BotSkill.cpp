/*
 * Turns a skill text into a set of figures, and those figures into times. Parsing cuts the text at
 * commas, lets a preset replace the starting values, and passes each name=value item to the
 * setter, which finds its row in one table of names, members and limits. The same table supplies
 * the names listed in error messages. The presets fill the members directly, so the table's limits
 * don't check them.
 */
#include "session/bot/BotSkill.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace game::bot {

namespace {

// One parameter: its name, its member and the values a person could have.
struct Parameter {
    std::string_view name;
    // A float member pointer can't refer to the int `tracked`, so null sends the setter down its
    // rounding branch.
    float BotSkill::*member;  // null for "track", an int
    float low;
    float high;
};

// The size must match the rows: a missing row would leave a blank entry with an empty name and a
// null member, which the setter would treat as "track".
constexpr std::array<Parameter, 12> kParameters{{
    {"reaction", &BotSkill::reactionSeconds, 0.1f, 3.0f},
    {"choice", &BotSkill::choiceSeconds, 0.0f, 2.0f},
    {"detect", &BotSkill::detection, 0.01f, 1.0f},
    {"track", nullptr, 1.0f, 16.0f},
    {"aim", &BotSkill::aimErrorDegrees, 0.0f, 45.0f},
    {"overshoot", &BotSkill::overshoot, -0.5f, 0.5f},
    {"fittsA", &BotSkill::fittsA, 0.0f, 2.0f},
    {"fittsB", &BotSkill::fittsB, 0.0f, 2.0f},
    {"turn", &BotSkill::turnRateDegrees, 10.0f, 3600.0f},
    {"tolerance", &BotSkill::tolerance, 0.1f, 20.0f},
    {"head", &BotSkill::headPreference, 0.0f, 1.0f},
    {"pursuit", &BotSkill::pursuit, 0.0f, 1.0f},
}};

constexpr std::array<std::string_view, 3> kPresetNames{"novice", "regular", "expert"};

// The presets. The novice: a casual player on a phone, slow to notice, a thumb that needs two
// or three movements to settle and fires early; the expert: an attentive practised player near
// the fast end of the published figures.
BotSkill novice() {
    BotSkill s;
    s.reactionSeconds = 0.34f;
    s.choiceSeconds = 0.2f;
    s.detection = 0.35f;
    s.tracked = 2;
    s.aimErrorDegrees = 3.0f;
    s.overshoot = 0.1f;
    s.fittsA = 0.16f;
    s.fittsB = 0.23f;
    s.turnRateDegrees = 200.0f;
    s.tolerance = 1.6f;
    s.headPreference = 0.15f;
    s.pursuit = 0.5f;
    return s;
}

BotSkill expert() {
    BotSkill s;
    s.reactionSeconds = 0.21f;
    s.choiceSeconds = 0.1f;
    s.detection = 0.75f;
    s.tracked = 4;
    s.aimErrorDegrees = 1.2f;
    s.overshoot = 0.03f;
    s.fittsA = 0.09f;
    s.fittsB = 0.11f;
    s.turnRateDegrees = 450.0f;
    s.tolerance = 1.0f;
    s.headPreference = 0.75f;
    s.pursuit = 0.85f;
    return s;
}

}  // namespace

std::optional<BotSkill> BotSkill::named(std::string_view name) {
    if (name == "novice") return novice();
    if (name == "regular") return BotSkill{};
    if (name == "expert") return expert();
    return std::nullopt;
}

std::span<const std::string_view> BotSkill::presetNames() {
    return kPresetNames;
}

sl::Status BotSkill::set(std::string_view name, float value) {
    const auto it = std::find_if(kParameters.begin(), kParameters.end(),
                                 [&](const Parameter& p) { return p.name == name; });
    if (it == kParameters.end())
        return sl::Error{fmt::format("no skill parameter \"{}\" ({})", name, parameterNames())};
    // NaN compares false with both limits, so only the finite test stops it. Both limits are
    // allowed values, and a refused value leaves the skill unchanged.
    if (!std::isfinite(value) || value < it->low || value > it->high)
        return sl::Error{
            fmt::format("skill \"{}\" is {}, not in {}..{}", name, value, it->low, it->high)};
    // The limits were checked before rounding and are whole numbers for "track", so the result
    // stays in 1 to 16; 2.5 becomes 3.
    if (it->member)
        this->*(it->member) = value;
    else
        tracked = static_cast<int>(std::lround(value));
    return {};
}

std::string BotSkill::parameterNames() {
    std::string names;
    for (const Parameter& p : kParameters)
        names += fmt::format("{}{}", names.empty() ? "" : ", ", p.name);
    return names;
}

sl::Result<BotSkill> BotSkill::parse(std::string_view text) {
    BotSkill skill;
    bool first = true;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            const auto preset = named(item);
            // A preset replaces the whole skill, so after the first item it would wipe out earlier
            // settings. Empty text or a trailing comma gives an empty item and fails here too.
            if (!first || !preset)
                return sl::Error{
                    fmt::format("no skill \"{}\" (novice, regular, expert, or "
                                "name=value settings of {})",
                                item, parameterNames())};
            skill = *preset;
        } else {
            const std::string_view name = item.substr(0, equals);
            const std::string_view number = item.substr(equals + 1);
            float value = 0.0f;
            const auto [end, ec] =
                std::from_chars(number.data(), number.data() + number.size(), value);
            // The number must use up the whole item: "0.5s" stops at the "s" and is refused.
            if (ec != std::errc() || end != number.data() + number.size())
                return sl::Error{fmt::format("skill \"{}\": \"{}\" is not a number", name, number)};
            if (sl::Status s = skill.set(name, value); !s) return sl::Error{s.error()};
        }
        first = false;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return skill;
}

float BotSkill::reactionWith(int choices) const {
    // Counts below 1 are treated as 1, whose log is 0, leaving the plain reaction time. With the
    // default figures, four enemies give 0.27 + 0.15 * 2 = 0.57 s.
    return reactionSeconds + choiceSeconds * std::log2(static_cast<float>(std::max(choices, 1)));
}

float BotSkill::movementSeconds(float amplitude, float width) const {
    // The floor on the width prevents division by zero. By default, 28 degrees onto a target 4
    // wide is log2(8) = 3 bits, so 0.12 + 0.17 * 3 = 0.63 s.
    const float bits = std::log2(std::max(amplitude, 0.0f) / std::max(width, 0.05f) + 1.0f);
    return fittsA + fittsB * bits;
}

}  // namespace game::bot
