#pragma once

#include <optional>
#include <string_view>

namespace game::bot {

// How well the bot plays: how soon it acts on what it sees and how true it aims.
struct BotSkill {
    float reactionSeconds = 0.25f;   // from an enemy coming into sight to the first shot at it
    float aimErrorDegrees = 1.5f;    // spread of where it aims round its target, degrees
    float turnRateDegrees = 360.0f;  // the fastest the view turns, degrees per second

    // The named presets "novice", "regular" and "expert"; none for another name.
    static std::optional<BotSkill> named(std::string_view name);
};

}  // namespace game::bot
