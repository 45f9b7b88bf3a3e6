#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/core/Result.hpp"

namespace game::bot {

// How well the bot plays, as a person's figures: how soon it notices and reacts, how its hand
// moves the view (Fitts' law: the time of an aimed movement grows with the log of its length
// over the target's size), how true the movement ends and when it pulls the trigger.
//
// The presets are calibrated on published figures: a simple visual reaction of about 0.25 s
// for an attentive adult, longer with a choice to make (Hick's law: about 0.15 s more per bit
// of choice); pointing times of a + b log2(A/W + 1) with a of 0.1-0.2 s and b of 0.1-0.25 s per
// bit for a mouse, slower on glass; aimed movements that end spread round the target in
// proportion to their length, with a small overshoot, and corrected by a second movement.
struct BotSkill {
    float reactionSeconds = 0.27f;   // "reaction": from noticing an enemy to acting on it
    float choiceSeconds = 0.15f;     // "choice": more per bit of choice (log2 of enemies in sight)
    float detection = 0.5f;          // "detect": the chance per look of noticing a large enemy
    int tracked = 3;                 // "track": enemies it keeps track of at once
    float aimErrorDegrees = 2.0f;    // "aim": spread (1 sd) where a 20° movement ends, degrees
    float overshoot = 0.06f;         // "overshoot": a movement's mean overshoot, share of it
    float fittsA = 0.12f;            // "fittsA": seconds of every aimed movement
    float fittsB = 0.17f;            // "fittsB": seconds per bit of difficulty
    float turnRateDegrees = 300.0f;  // "turn": the fastest the view turns, degrees per second
    float tolerance = 1.2f;          // "tolerance": fires within this many target radii of aim
    float headPreference = 0.4f;     // "head": the share of targets it aims at the head of
    float pursuit = 0.7f;            // "pursuit": the share of a target's motion it follows

    // The named presets "novice", "regular" and "expert", in order of strength; none for another
    // name.
    static std::optional<BotSkill> named(std::string_view name);
    static std::span<const std::string_view> presetNames();

    // A preset, a list of name=value settings, or a preset followed by settings:
    // "expert", "reaction=0.45,aim=6", "novice,head=0.5". Settings start from "regular".
    static sl::Result<BotSkill> parse(std::string_view text);
    // Sets one parameter by its name; an error names the parameter or the value that is wrong.
    sl::Status set(std::string_view name, float value);
    // The parameters' names, for help texts.
    static std::string parameterNames();

    // Seconds from seeing a target to acting on it when `choices` enemies are in sight.
    float reactionWith(int choices) const;
    // Seconds of an aimed movement of `amplitude` onto a target `width` wide (degrees both).
    float movementSeconds(float amplitude, float width) const;
};

}  // namespace game::bot
