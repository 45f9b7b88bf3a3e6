/*
 * Hands out the short reference of the script language as a view of one fixed string; nothing is
 * computed or read from disk, so the text matches what the parser accepts only as long as the two
 * are edited together.
 */
#include "session/script/ScriptHelp.hpp"

namespace sl::script {

// The view points into a string literal, which lives as long as the program, so a caller may keep
// it and has nothing to free.
std::string_view scriptLanguageHelp() {
    // In a raw literal every character counts as written: quotes and backslashes need no escape,
    // and the line breaks and the leading spaces that align the columns are part of the result.
    // The first character is the newline after the opening parenthesis, and the last is the
    // newline after the final sentence. A closing parenthesis directly followed by a double quote
    // would end the literal early, so an example such as a vector in quotes needs a custom
    // delimiter. The POINTER range is plain text here, while the parser takes its limit from
    // kPointerCount, so a new limit has to be carried over by hand.
    return R"(
Scripts: one command per line. A '#' at the start of a line or after a blank starts a comment.
Values: int 5, float 1.5, string "x", bool true, or untyped (5, "x", (1,2,3)) when the member
fixes the kind. Exit status: 0 passed, 1 an expectation failed, 2 an error in the script.

Setting up
  seed N                          clock hold | clock run | clock TICKS | clock +MS
  network on|off                  store set KEY int|float|string VALUE | store delete-all
  host channel NAME | host privacy URL | host age TEXT
  timescale X                     the global time scale (X >= 0), at once
  audio-paused true|false         the global audio pause, at once
Running
  launch | load NAME | frames N | wait SECONDS
Acting
  call SEL.OPERATION [VALUE]      click PATH        set SEL.MEMBER VALUE
  set SEL.MEMBER from SEL2.MEMBER2                  copies what SEL2.MEMBER2 holds
  create @PATH [TYPE]             a test object (its parent must exist), with a component
  instantiate TEMPLATE|@PATH at X Y Z               a copy of a template or an object
  key CODE | pointer X Y | drag SEL X Y
  host reward | host send CALLBACK TEXT | host clear | log clear
Input (as a player's: it takes effect in the next frame; POINTER 0-9, default 0)
  key-hold CODE | key-release CODE       a key held down until let go (t = 116, F1 = 282)
  look DX DY                      mouse-look motion in pixels (DY up), as a captured mouse
  press SEL [POINTER]             a pointer goes down at the centre of SEL's object's rectangle
  move X Y [POINTER]              it moves there (canvas pixels, origin bottom left)
  release [POINTER]               it goes up: a click if it never dragged and is still over
                                  what it pressed; past 10 pixels from the press, a drag
Checking
  expect scene NAME | expect timescale X | expect audio-paused true|false
  expect device busy N            times the busy indicator was shown
  expect device opened "URL"      the last web address opened ("" when none)
  expect device quit true|false   whether the game asked to quit
  expect device pointer-lock true|false   whether the game captures the pointer
  expect store KEY VALUE | expect store KEY absent | expect store KEY between A B
  expect SEL.MEMBER VALUE | expect SEL.MEMBER between A B    (A and B included)
  expect count TYPE N
  expect log TEXT | expect no-log TEXT
  expect log-prefix TEXT | expect no-log-prefix TEXT    a line starting with TEXT
  expect host COMMAND [ARG] | expect no-host COMMAND [ARG]
  expect host-count COMMAND N     the host was sent COMMAND exactly N times
  print SEL.MEMBER | print store KEY | print scene | print log | print host
Selectors
  TYPE, TYPE[i]                   the first / i-th live component of TYPE, active or not
  TYPE[active]                    the first one whose object is active in the hierarchy
  @PATH, @PATH:TYPE               an object by its path from a scene root / a component on it
  @NAME                           (no root of that name) the first object so named, anywhere
  TYPE::FIELD                     a class-wide field
Members
  fields, NAME[i] of a list, LIST.count; objects: .active .visible .exists .name .position
  .rotation (world, Euler degrees) .gameObject; components: .enabled .gameObject;
  SEL.TYPE / SEL.TYPE[i]: the first / i-th component of TYPE on SEL's object or below it
See docs/session-scripts.md for the whole language.
)";
}

}  // namespace sl::script
