#pragma once

// The session-script language: its syntax tree, the parser that builds it, the conversions of
// written values and the one way `print` writes a value (which `expect` reads back).
//
// The parser knows nothing of the game: names of types, fields, operations, objects and scenes
// are kept as written and checked by whoever runs the script.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/core/Result.hpp"

namespace sl::script {

// [SECTION] Values

enum class Kind { Int, Float, String, Bool };

// "int", "float", "string" or "bool": the word a script writes before a typed value.
const char* kindName(Kind kind);

// A value as written. Typed (`int 5`) when `kind` is set; untyped (`5`, `"x"`, `(1,2,3)`) when
// not, and then the field or operation it goes to fixes its kind. The parser has checked that
// the text of a typed int, float or bool converts; an untyped text is checked only on use.
struct Value {
    std::optional<Kind> kind;
    std::string text;     // unquoted and unescaped
    bool quoted = false;  // written in double quotes

    bool operator==(const Value&) const = default;
};

// `(x,y)`, `(x,y,z)` or `(x,y,z,w)`: what a position, a size or a colour is written as.
struct Vector {
    std::array<double, 4> values{};
    int size = 0;  // 2, 3 or 4; values past it are 0

    bool operator==(const Vector&) const = default;
};

// Conversions of a whole text; nullopt when any of it does not fit.
// An int is a decimal of 32 bits with an optional '-'. A decimal is `-?D[.D][e[+-]D]` with
// digits on at least one side of the point (no inf, nan, hex or '+'); it must fit a double.
// A bool is `true` or `false`. A vector is `(X,Y)`, `(X,Y,Z)` or `(X,Y,Z,W)` of decimals,
// without spaces.
[[nodiscard]] std::optional<std::int32_t> parseInt32(std::string_view text);
[[nodiscard]] std::optional<std::int64_t> parseInt64(std::string_view text);
[[nodiscard]] std::optional<double> parseDecimal(std::string_view text);
[[nodiscard]] std::optional<bool> parseBool(std::string_view text);
[[nodiscard]] std::optional<Vector> parseVector(std::string_view text);

// A value as the kind its use needs, or `FILE:LINE: message` naming the value. A typed value
// must have that kind, except that an int serves as a float. An untyped value converts by its
// text, and a quoted one is a string only: `"5"` is no int, `"true"` no bool. A float must fit
// a 32-bit float, as the game's fields and stored keys hold them.
[[nodiscard]] Result<std::int32_t> toInt(const Value& value, std::string_view fileName, int line);
[[nodiscard]] Result<double> toFloat(const Value& value, std::string_view fileName, int line);
[[nodiscard]] Result<bool> toBool(const Value& value, std::string_view fileName, int line);
[[nodiscard]] Result<std::string> toString(const Value& value, std::string_view fileName, int line);
// A vector of `size` components.
[[nodiscard]] Result<Vector> toVector(const Value& value, int size, std::string_view fileName,
                                      int line);

// `FILE:LINE: message`, the form of every error of a script.
[[nodiscard]] Error errorAt(std::string_view fileName, int line, std::string_view message);

// [SECTION] Formatting: what `print` writes, in the form `expect` takes.

inline constexpr std::string_view kAbsentText = "absent";

// The shortest text that reads back as the same number: as a float when the number is exactly
// a float, else as a double. Plain notation from 1e-4 up to 1e16, scientific outside (1e-05,
// 1e+16); "nan", "inf" and "-inf" for those, which no script can write back.
[[nodiscard]] std::string formatNumber(double value);
// `"..."` with `"` and `\` escaped. Any other byte, a line break included, is written as is.
[[nodiscard]] std::string quoteText(std::string_view text);

[[nodiscard]] std::string formatInt(std::int32_t value);        // int 1000
[[nodiscard]] std::string formatFloat(double value);            // float 0.5
[[nodiscard]] std::string formatString(std::string_view text);  // string "x"
[[nodiscard]] std::string formatBool(bool value);               // bool true
[[nodiscard]] std::string formatVector(const Vector& value);    // (1,2,3)
// A parsed value as a script writes it: `int 5`, `string "x"`, `true`, `"x"`.
[[nodiscard]] std::string formatValue(const Value& value);

// [SECTION] Selectors and members

// `NAME` or `NAME[i]`: a registered field (an element of a list field when indexed), a
// property of what the chain reached so far (`active`, `visible`, `count`, ...), or a component
// type name: the first component of that type (the i-th when indexed) on the object reached or
// below it.
struct Member {
    std::string name;
    std::optional<std::int32_t> index;  // >= 0 when set

    bool operator==(const Member&) const = default;
};

// `TYPE` (index 0) or `TYPE[i]`: the i-th live component of that type in the loaded scenes.
// `TYPE[active]`: the first one whose object is active in the hierarchy.
struct ComponentOfType {
    std::string type;
    std::int32_t index = 0;
    bool activeOnly = false;  // `[active]`; index is then 0

    bool operator==(const ComponentOfType&) const = default;
};

// `@PATH`: an object by its path from a scene root, e.g. "Canvas/ShopPanel". A PATH of one
// name that no root has names the first object of that name anywhere, active or not.
struct ObjectAtPath {
    std::string path;

    bool operator==(const ObjectAtPath&) const = default;
};

// `@PATH:TYPE`: the component of that type on the object at PATH.
struct ComponentAtPath {
    std::string path;
    std::string type;

    bool operator==(const ComponentAtPath&) const = default;
};

// `TYPE::FIELD` or `TYPE::FIELD[i]`: a class-wide field.
struct ClassField {
    std::string type;
    Member field;

    bool operator==(const ClassField&) const = default;
};

using Selector = std::variant<ComponentOfType, ObjectAtPath, ComponentAtPath, ClassField>;

// A selector and the members read from it in order, e.g. `LevelManager.Levels[17].active`:
// ComponentOfType{"LevelManager"}, then Levels[17], then active.
// In a path, the last segment ends at the first '.' or ':'; earlier segments may hold them.
struct Reference {
    Selector selector;
    std::vector<Member> members;
    std::string text;  // the whole token as written (for a call, with its operation)

    bool operator==(const Reference&) const = default;
};

// [SECTION] Commands

// Setting up
struct Seed {
    std::int32_t seed = 0;
    bool operator==(const Seed&) const = default;
};
struct ClockHold {
    bool operator==(const ClockHold&) const = default;
};
struct ClockRun {
    bool operator==(const ClockRun&) const = default;
};
struct ClockSet {            // clock TICKS
    std::int64_t ticks = 0;  // >= 0, 100 ns units
    bool operator==(const ClockSet&) const = default;
};
struct ClockAdvance {               // clock +MS
    std::int64_t milliseconds = 0;  // >= 0
    bool operator==(const ClockAdvance&) const = default;
};
struct Network {
    bool reachable = true;
    bool operator==(const Network&) const = default;
};
struct StoreSet {
    std::string key;
    Value value;  // typed: Int, Float or String
    bool operator==(const StoreSet&) const = default;
};
struct StoreDeleteAll {
    bool operator==(const StoreDeleteAll&) const = default;
};
struct HostChannel {
    std::string name;
    bool operator==(const HostChannel&) const = default;
};
struct HostPrivacy {
    std::string url;
    bool operator==(const HostPrivacy&) const = default;
};
struct HostAge {
    std::string text;
    bool operator==(const HostAge&) const = default;
};
struct SetTimescale {  // timescale X
    double value = 1;  // >= 0, fits a float
    bool operator==(const SetTimescale&) const = default;
};
struct SetAudioPaused {  // audio-paused true|false
    bool paused = false;
    bool operator==(const SetAudioPaused&) const = default;
};

// Running
struct Launch {
    bool operator==(const Launch&) const = default;
};
struct Load {
    std::string scene;
    bool operator==(const Load&) const = default;
};
struct Frames {
    std::int32_t count = 0;  // >= 0
    bool operator==(const Frames&) const = default;
};
struct Wait {
    double seconds = 0;  // >= 0, unscaled
    bool operator==(const Wait&) const = default;
};

// Acting
struct Call {
    Reference target;  // what the operation is called on; `members` may be empty
    std::string operation;
    std::optional<Value> argument;
    bool operator==(const Call&) const = default;
};
struct Click {
    std::string path;  // written with or without a leading '@'; kept without
    bool operator==(const Click&) const = default;
};
struct Set {
    Reference target;  // has a member, or is a class-wide field
    Value value;
    bool operator==(const Set&) const = default;
};
struct SetFrom {       // set SEL.MEMBER from SEL2[.MEMBER2]
    Reference target;  // has a member, or is a class-wide field
    Reference source;  // any reference; what it reaches is written as is
    bool operator==(const SetFrom&) const = default;
};
struct Create {                       // create @PATH [TYPE]
    std::string path;                 // without '@'; its parent must exist
    std::optional<std::string> type;  // a component added to the new object
    bool operator==(const Create&) const = default;
};
struct Instantiate {                   // instantiate TEMPLATE|@PATH at X Y Z
    std::string original;              // a template's name, or an object's path without '@'
    bool isObject = false;             // `@PATH`: a copy of that object
    std::array<double, 3> position{};  // world; each fits a float
    bool operator==(const Instantiate&) const = default;
};
struct Key {
    std::int32_t code = 0;  // >= 0
    bool operator==(const Key&) const = default;
};
struct Pointer {
    double x = 0;  // canvas pixels, origin bottom left
    double y = 0;
    bool operator==(const Pointer&) const = default;
};
struct Drag {
    Reference target;  // a component; `members` may be empty
    double x = 0;
    double y = 0;
    bool operator==(const Drag&) const = default;
};
// Input through the runtime's input queue, latched in the next frame like a player's.
struct KeyHold {            // key-hold CODE: down, and held until key-release
    std::int32_t code = 0;  // >= 0
    bool operator==(const KeyHold&) const = default;
};
struct KeyRelease {         // key-release CODE
    std::int32_t code = 0;  // >= 0
    bool operator==(const KeyRelease&) const = default;
};
struct Look {  // look DX DY: mouse-look motion of the captured pointer, in pixels
    double dx = 0;
    double dy = 0;  // up positive
    bool operator==(const Look&) const = default;
};
inline constexpr std::int32_t kPointerCount = 10;  // pointers 0 .. kPointerCount - 1
struct Press {                                     // press SEL [POINTER]: down on SEL's object
    Reference target;  // an object or a component; `members` may be empty
    std::int32_t pointer = 0;
    bool operator==(const Press&) const = default;
};
struct Move {      // move X Y [POINTER]
    double x = 0;  // canvas pixels, origin bottom left
    double y = 0;
    std::int32_t pointer = 0;
    bool operator==(const Move&) const = default;
};
struct Release {  // release [POINTER]
    std::int32_t pointer = 0;
    bool operator==(const Release&) const = default;
};
struct HostReward {
    bool operator==(const HostReward&) const = default;
};
struct HostSend {
    std::string callback;
    std::string text;
    bool operator==(const HostSend&) const = default;
};
struct HostClear {
    bool operator==(const HostClear&) const = default;
};
struct LogClear {
    bool operator==(const LogClear&) const = default;
};

// Checking
struct ExpectScene {
    std::string name;
    bool operator==(const ExpectScene&) const = default;
};
struct ExpectTimescale {
    double value = 1;
    bool operator==(const ExpectTimescale&) const = default;
};
struct ExpectAudioPaused {
    bool paused = false;
    bool operator==(const ExpectAudioPaused&) const = default;
};
struct ExpectStore {
    std::string key;
    std::optional<Value> value;  // typed: Int, Float or String; nullopt for `absent`
    bool operator==(const ExpectStore&) const = default;
};
struct ExpectMember {
    Reference target;  // has a member, or is a class-wide field
    Value value;
    bool operator==(const ExpectMember&) const = default;
};
// `expect store KEY between A B` / `expect SEL.MEMBER between A B`: a number in [A, B].
struct ExpectStoreBetween {
    std::string key;
    double low = 0;
    double high = 0;  // >= low
    bool operator==(const ExpectStoreBetween&) const = default;
};
struct ExpectMemberBetween {
    Reference target;  // has a member, or is a class-wide field
    double low = 0;
    double high = 0;  // >= low
    bool operator==(const ExpectMemberBetween&) const = default;
};
struct ExpectCount {
    std::string type;
    std::int32_t count = 0;  // >= 0
    bool operator==(const ExpectCount&) const = default;
};
struct ExpectLog {  // expect log / no-log / log-prefix / no-log-prefix
    std::string text;
    bool present = true;
    bool prefix = false;  // a line that starts with `text`, rather than one equal to it
    bool operator==(const ExpectLog&) const = default;
};
struct ExpectHost {  // expect host / expect no-host
    std::string command;
    std::optional<std::string> argument;  // nullopt: any argument, or none
    bool present = true;
    bool operator==(const ExpectHost&) const = default;
};
struct ExpectHostCount {  // expect host-count COMMAND N
    std::string command;
    std::int32_t count = 0;  // >= 0
    bool operator==(const ExpectHostCount&) const = default;
};
// `expect device STATE VALUE`: a state of the device services, by the name the language gives
// it (see kDeviceStates). `value` has the state's kind, or is untyped text that converts to it.
struct ExpectDevice {
    std::string state;
    Value value;
    bool operator==(const ExpectDevice&) const = default;
};
struct PrintMember {
    Reference target;  // has a member, or is a class-wide field
    bool operator==(const PrintMember&) const = default;
};
struct PrintStore {
    std::string key;
    bool operator==(const PrintStore&) const = default;
};
struct PrintScene {
    bool operator==(const PrintScene&) const = default;
};
struct PrintLog {
    bool operator==(const PrintLog&) const = default;
};
struct PrintHost {
    bool operator==(const PrintHost&) const = default;
};

using Action =
    std::variant<Seed, ClockHold, ClockRun, ClockSet, ClockAdvance, Network, StoreSet,
                 StoreDeleteAll, HostChannel, HostPrivacy, HostAge, SetTimescale, SetAudioPaused,
                 Launch, Load, Frames, Wait, Call, Click, Set, SetFrom, Create, Instantiate, Key,
                 Pointer, Drag, KeyHold, KeyRelease, Look, Press, Move, Release, HostReward,
                 HostSend, HostClear, LogClear, ExpectScene, ExpectTimescale, ExpectAudioPaused,
                 ExpectStore, ExpectStoreBetween, ExpectMember, ExpectMemberBetween, ExpectCount,
                 ExpectLog, ExpectHost, ExpectHostCount, ExpectDevice, PrintMember, PrintStore,
                 PrintScene, PrintLog, PrintHost>;

struct Command {
    int line = 0;  // from 1, counting blank and comment lines
    Action action;

    bool operator==(const Command&) const = default;
};

// [SECTION] Device states: what `expect device STATE VALUE` can check.

struct DeviceState {
    std::string_view name;
    Kind kind;
    std::string_view meaning;  // for the help text
};

inline constexpr DeviceState kDeviceStates[] = {
    {"busy", Kind::Int, "how many times the busy indicator was shown"},
    {"opened", Kind::String, "the last web address opened (\"\" when none)"},
    {"quit", Kind::Bool, "whether the game asked to quit"},
    {"pointer-lock", Kind::Bool, "whether the game captures the pointer"},
};

// [SECTION] Parsing

// The commands of a whole script in order, or its first syntax error as `FILE:LINE: message`.
// Lines end with LF or CRLF; a leading UTF-8 byte-order mark is skipped. Every other byte,
// UTF-8 included, is kept as written.
[[nodiscard]] Result<std::vector<Command>> parseScript(std::string_view text,
                                                       std::string_view fileName);

}  // namespace sl::script
