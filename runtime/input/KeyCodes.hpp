#pragma once

// Key codes, the one numbering of keys for the game's rules, the client, bots and scripts.
// Letters and digits are their ASCII codes (lower case: T = 116, 0-9 = 48-57); the other keys
// follow the numbering those rules were written against: F1 = 282 and F2..F15 after it,
// arrows, modifiers and the mouse buttons as below. A touch button of the on-screen rig reports
// the code of the key it stands for.
namespace sl::keycode {

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kReturn = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kDelete = 127;

inline constexpr int kUp = 273;
inline constexpr int kDown = 274;
inline constexpr int kRight = 275;
inline constexpr int kLeft = 276;

inline constexpr int kF1 = 282;  // F1..F15: 282..296
inline constexpr int kF15 = 296;

inline constexpr int kRightShift = 303;
inline constexpr int kLeftShift = 304;
inline constexpr int kRightControl = 305;
inline constexpr int kLeftControl = 306;
inline constexpr int kRightAlt = 307;
inline constexpr int kLeftAlt = 308;

inline constexpr int kMouseLeft = 323;
inline constexpr int kMouseRight = 324;
inline constexpr int kMouseMiddle = 325;

inline constexpr int kT = 't';

// REQUIRES: 'a' <= c <= 'z' or '0' <= c <= '9' (upper-case letters are not key codes).
constexpr int letter(char c) {
    return c;
}
// REQUIRES: 0 <= d <= 9.
constexpr int digit(int d) {
    return '0' + d;
}
// F1 for n = 1 ... F15 for n = 15.
constexpr int function(int n) {
    return kF1 + n - 1;
}

}  // namespace sl::keycode
