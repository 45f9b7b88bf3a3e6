/*
 * Reads the JSON text of scene and template files into checked descriptions, and builds those
 * descriptions into runtime objects. A text is parsed to JSON, then FileParser walks it,
 * collecting errors and noting reference paths, which are checked against the finished tree. If
 * nothing failed, a trial build in a throwaway runtime finds what only built objects show. Builder
 * does both that trial and the real builds, in two passes: objects with plain fields first,
 * references after them. A placement shares the parsed template it names, so a template has to be
 * in the library before a file that places it is parsed.
 */
#include "runtime/scene/SceneFile.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <span>

#include "runtime/RuntimeTypes.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Rotation.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace sl {

// Puts the newline between entries, with none at the end: {"a", "b"} gives "a\nb", and an empty
// list gives "".
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

namespace {

// [Helpers]

void appendShown(std::string& out, const Json& v, std::size_t budget) {
    // The budget is on the whole of `out`, not on this value, so nested calls stop as soon as
    // their parents have enough text. It is a point to stop at, not an exact length: quotes,
    // escapes and closing brackets may go past it.
    if (out.size() >= budget) return;
    if (v.is_string()) {
        // Only the part that can show: a long text is never copied whole.
        const std::string& text = v.get_ref<const std::string&>();
        // The cut counts bytes and can fall inside a UTF-8 sequence. The replace handler turns the
        // broken tail into a replacement character, where the default handler would throw.
        out += Json(text.substr(0, budget - out.size()))
                   .dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    if (v.is_array() || v.is_object()) {
        out += v.is_array() ? '[' : '{';
        bool first = true;
        // The budget is tested before each element, so a list of a million entries costs no more
        // than the part shown.
        for (auto it = v.begin(); it != v.end() && out.size() < budget; ++it) {
            if (!first) out += ',';
            first = false;
            if (v.is_object()) {
                // A key takes the string path above, which quotes, escapes and cuts it like a
                // value.
                appendShown(out, Json(it.key()), budget);
                out += ':';
            }
            appendShown(out, *it, budget);
        }
        out += v.is_array() ? ']' : '}';
        return;
    }
    // Numbers, true, false and null are short, so they are written whole.
    out += v.dump();
}

}  // namespace

// Shows a value in at most 60 bytes. The budget is one more than that, so a value that was cut
// short still measures over the limit and gets its dots: a text of 100 plain letters gives 61
// letters and two quotes, 63 bytes, which become the first 57 and "...".
std::string shownJson(const Json& v) {
    constexpr std::size_t kMax = 60;
    std::string s;
    appendShown(s, v, kMax + 1);
    if (s.size() > kMax) s = s.substr(0, kMax - 3) + "...";
    return s;
}

namespace {

// ("A/B", "C") gives "A/B/C"; ("", "A") gives "A", so a root's path has no leading slash.
std::string childPath(std::string_view parent, std::string_view name) {
    return parent.empty() ? std::string(name) : fmt::format("{}/{}", parent, name);
}

// The segments of "A/B/C"; empty when any segment is empty (such a path names nothing).
std::vector<std::string_view> splitPath(std::string_view path) {
    // The segments are views into `path`, so the text behind it must outlive them. "", "/A", "A/"
    // and "A//B" all give an empty result.
    std::vector<std::string_view> segments;
    for (;;) {
        const std::size_t slash = path.find('/');
        // Without a further slash the length is npos, and substr then takes the whole rest as the
        // last segment.
        const std::string_view segment = path.substr(0, slash);
        if (segment.empty()) return {};
        segments.push_back(segment);
        if (slash == std::string_view::npos) return segments;
        path.remove_prefix(slash + 1);
    }
}

// The kinds a file writes as an object path. Such a value can be set only once its target exists,
// which is why it goes through the second pass.
bool isReferenceKind(ValueKind kind) {
    return kind == ValueKind::Object || kind == ValueKind::Component;
}

// Decides between the two passes: a field for which this is true is left to Builder::resolve, and
// the others are converted while parsing.
bool holdsReferences(const FieldType& type) {
    return isReferenceKind(type.kind) ||
           (type.kind == ValueKind::List && isReferenceKind(type.element));
}

// Tests the range as a double, before narrowing: 1e39 is a finite double but lies above FLT_MAX,
// so it is refused here. Whole numbers are accepted too.
bool isFloat(const Json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX);
}

// REQUIRES: isFloat(v). A double outside the range of float has no defined conversion.
float floatOf(const Json& v) {
    return static_cast<float>(v.get<double>());
}

// The length must match exactly; [1, 2, 3] is no Vec2 with a spare number.
bool isVector(const Json& v, std::size_t size) {
    if (!v.is_array() || v.size() != size) return false;
    for (const Json& e : v)
        if (!isFloat(e)) return false;
    return true;
}

// REQUIRES: isVector(v, 3); the elements are read without a check.
glm::vec3 vec3Of(const Json& v) {
    return {floatOf(v[0]), floatOf(v[1]), floatOf(v[2])};
}

// "" when `v` is one value of `kind`, else what was expected.
std::string kindProblem(const FieldType& type, ValueKind kind, const Json& v) {
    // `kind` is passed apart from `type` because for a list it is the kind of one element, while
    // the choices and names used in the messages still come from the field's type.
    switch (kind) {
        case ValueKind::Bool:
            if (v.is_boolean()) return {};
            return fmt::format("expected true or false, got {}", shownJson(v));
        case ValueKind::Int: {
            bool ok = false;
            // The JSON library stores a whole number without a sign as unsigned, and
            // is_number_integer is true for that as well. Testing unsigned first keeps a value
            // above the int64 range from being read as a signed one. 3000000000 is refused for its
            // size, and 2.0 because it is stored as a floating-point number.
            if (v.is_number_unsigned())
                ok = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
            else if (v.is_number_integer())
                ok = v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
            if (ok) return {};
            return fmt::format("expected an int (a whole number in 32-bit range), got {}",
                               shownJson(v));
        }
        case ValueKind::Float:
            if (isFloat(v)) return {};
            return fmt::format("expected a number, got {}", shownJson(v));
        case ValueKind::String:
            // With choices the text must equal one of them, so "" passes only if it is itself a
            // choice.
            if (!type.choices.empty()) {
                if (v.is_string() &&
                    std::find(type.choices.begin(), type.choices.end(),
                              v.get_ref<const std::string&>()) != type.choices.end())
                    return {};
                std::string names;
                for (const std::string_view c : type.choices)
                    names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", c);
                return fmt::format("expected one of {}, got {}", names, shownJson(v));
            }
            if (v.is_string()) return {};
            return fmt::format("expected {}, got {}",
                               type.asset          ? "an asset name"
                               : type.templateName ? "a template name"
                                                   : "a string",
                               shownJson(v));
        case ValueKind::Vec2:
            if (isVector(v, 2)) return {};
            return fmt::format("expected [x, y], got {}", shownJson(v));
        case ValueKind::Vec3:
            if (isVector(v, 3)) return {};
            return fmt::format("expected [x, y, z], got {}", shownJson(v));
        case ValueKind::Vec4:
            if (isVector(v, 4)) return {};
            return fmt::format("expected [x, y, z, w], got {}", shownJson(v));
        case ValueKind::Object:
            // Only the form is checked here. Whether the path leads to an object is settled in
            // checkReferences, once the tree is complete.
            if (v.is_null() || v.is_string()) return {};
            return fmt::format("expected an object path or null, got {}", shownJson(v));
        case ValueKind::Component:
            if (v.is_null() || v.is_string()) return {};
            return fmt::format(
                "expected the path of an object with a {} component, or null, got {}", type.refType,
                shownJson(v));
        // checkValue takes a list apart and passes the element kind, so a List arriving here would
        // be a list inside a list. Both kinds leave the switch for the refusal below.
        case ValueKind::None:
        case ValueKind::List:
            break;
    }
    return fmt::format("a field of kind {} cannot be set from a file", kindName(kind));
}

// The value of a field that holds no references. REQUIRES: the kind was checked.
Value plainValue(ValueKind kind, const Json& v) {
    switch (kind) {
        case ValueKind::Bool:
            return v.get<bool>();
        case ValueKind::Int:
            // The narrowing loses nothing, because kindProblem has kept the number within 32 bits.
            return static_cast<int>(v.get<std::int64_t>());
        case ValueKind::Float:
            return floatOf(v);
        case ValueKind::String:
            return v.get<std::string>();
        case ValueKind::Vec2:
            return glm::vec2(floatOf(v[0]), floatOf(v[1]));
        case ValueKind::Vec3:
            return vec3Of(v);
        case ValueKind::Vec4:
            return glm::vec4(floatOf(v[0]), floatOf(v[1]), floatOf(v[2]), floatOf(v[3]));
        // The remaining kinds have no plain value; they give an empty Value.
        default:
            return {};
    }
}

// Converts a whole field, element by element for a list, so the result has the same length and
// order as the JSON. An empty list stays an empty list.
Value plainValue(const FieldType& type, const Json& v) {
    if (type.kind != ValueKind::List) return plainValue(type.kind, v);
    Value::List list;
    list.reserve(v.size());
    for (const Json& e : v) list.push_back(plainValue(type.element, e));
    return list;
}

// A type may bring its own test. Without one the name must match exactly, so a subtype of
// `refType` is accepted only through `accepts`.
bool acceptsComponent(const FieldType& type, const Component& c) {
    return type.accepts ? type.accepts(&c) : c.type().name == type.refType;
}

// Where the text first opens more than kMaxJsonDepth arrays and objects ("line L, column C"),
// or "" when it never does. Checked before parsing, so that nothing that walks a value (the
// parser, the loader, a message) recurses deeper than the limit.
std::string tooDeep(std::string_view text) {
    // A scan in one pass with no recursion of its own. It tracks strings so that brackets inside
    // them do not count, and leaves other syntax errors to the parser.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    std::size_t line = 1;
    std::size_t column = 0;
    // Goes by bytes, so a column after non-ASCII text counts more than the characters seen on
    // screen.
    for (const char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (inString) {
            // The flag covers exactly the one character after a backslash. In "a\\" the second
            // backslash clears it, so the quote that follows does end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counted before the comparison: kMaxJsonDepth levels pass, and the bracket that opens
            // one more is the place reported.
            if (++depth > kMaxJsonDepth) return fmt::format("line {}, column {}", line, column);
        } else if (c == ']' || c == '}') {
            // May drop below zero on a stray closing bracket; the parser then stops at that
            // bracket.
            --depth;
        }
    }
    return {};
}

// Parses JSON; syntax errors, nesting past the limit and keys given twice go to `errors`.
std::optional<Json> readJson(std::string_view text, std::string_view file,
                             std::vector<std::string>& errors) {
    // A result and errors can come back together: a key given twice is reported but parsing goes
    // on. Callers therefore look at both. When nothing is returned, at least one error has been
    // added.
    if (const std::string at = tooDeep(text); !at.empty()) {
        errors.push_back(
            fmt::format("{}: invalid JSON: {}: arrays and objects nest deeper than {} levels", file,
                        at, kMaxJsonDepth));
        return std::nullopt;
    }
    std::vector<std::set<std::string>> keys;  // per open JSON object
    // The callback watches the events and returns true throughout, so it drops no value from the
    // result.
    const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                keys.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!keys.empty()) keys.pop_back();
                break;
            case Json::parse_event_t::key:
                // insert tells whether the key is new to the innermost open object; the same key
                // in a nested object is no clash. The parsed object holds one value per key, so a
                // repeated one could not be noticed afterwards.
                if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
                    errors.push_back(fmt::format("{}: key {} is given twice in one object", file,
                                                 shownJson(parsed)));
                break;
            default:
                break;
        }
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), noteKeys);
    } catch (const Json::exception& e) {
        // Syntax errors read "[json.exception.parse_error.101] parse error at line 2, column 5:
        // ..."; a number out of range throws too ("... number overflow parsing '1e400'").
        std::string what = e.what();
        if (const std::size_t at = what.find("line "); at != std::string::npos)
            what = what.substr(at);
        else if (const std::size_t end = what.find("] "); end != std::string::npos)
            what = what.substr(end + 2);
        // It quotes the token it last read, which may be a whole long text.
        constexpr std::size_t kMaxWhat = 200;
        // 197 bytes and the three dots make up the limit of 200.
        if (what.size() > kMaxWhat) what = what.substr(0, kMaxWhat - 3) + "...";
        errors.push_back(fmt::format("{}: invalid JSON: {}", file, what));
        return std::nullopt;
    }
}

// [Parsing] Checks everything a file says without building it; references are checked
// against the file's own tree once it is read.

// Which of several object trees a path names.
enum class Found { Yes, No, Unknown };

// Of several children with the same name the first wins. The pointer goes into `list`, so it holds
// only until that list changes.
const SceneObject* firstChildNamed(const std::vector<SceneObject>& list, std::string_view name) {
    for (const SceneObject& o : list)
        if (o.name == name) return &o;
    return nullptr;
}

// The children as built: a placement's are its template's; null when its template is unknown.
const std::vector<SceneObject>* childrenOf(const SceneObject& o) {
    // A placement has no children of its own in the file, so what it will build is read from the
    // shared template. Null means "cannot know", which callers keep apart from an empty list.
    if (!o.placement) return &o.children;
    return o.placement->source ? &o.placement->source->root.children : nullptr;
}

// The components as built, the same way.
const std::vector<SceneComponent>* componentsOf(const SceneObject& o) {
    if (!o.placement) return &o.components;
    return o.placement->source ? &o.placement->source->root.components : nullptr;
}

// Levels of the tree `o` builds (1 for an object without children).
int heightOf(const SceneObject& o) {
    // A template's height is stored when it is parsed and covers what it places in turn, so
    // nothing recurses into templates here. An unknown template counts as the single object the
    // builder would make for it.
    if (o.placement) return o.placement->source ? o.placement->source->height : 1;
    int height = 1;
    for (const SceneObject& k : o.children) height = std::max(height, 1 + heightOf(k));
    return height;
}

// Objects the trees build, placed templates' included; past kMaxBuiltObjects, kMaxBuiltObjects
// + 1 (so the sum never grows with the copies).
std::size_t objectsOf(std::span<const SceneObject> list) {
    // A root with two plain children and a placement of a 50-object template counts 1 + 2 + 50 =
    // 53.
    std::size_t objects = 0;
    for (const SceneObject& o : list) {
        if (o.placement)
            objects += o.placement->source ? o.placement->source->objects : 1;
        else
            objects += 1 + objectsOf(o.children);
        // Tested after every addition. A nested sum is capped the same way, so a total stays small
        // even when templates place each other many times over.
        if (objects > kMaxBuiltObjects) return kMaxBuiltObjects + 1;
    }
    return objects;
}

// The file's error when its trees build more objects than a file may.
std::optional<std::string> tooManyObjects(std::string_view file, std::string_view what,
                                          std::size_t objects) {
    // Exactly kMaxBuiltObjects is still allowed; the capped sum, one more, is what fails.
    if (objects <= kMaxBuiltObjects) return std::nullopt;
    return fmt::format(
        "{}: {} builds more than {} objects, its placed templates' included (a template that "
        "places others many times over?)",
        file, what, kMaxBuiltObjects);
}

// The level of an object under `parentPath` (a root is level 1).
int levelUnder(std::string_view parentPath) {
    if (parentPath.empty()) return 1;
    // A parent "A" has no slash, so its child is at level 2; under "A/B" it is at level 3.
    // Counting slashes works because readName refuses a name that contains one.
    return 2 + static_cast<int>(std::count(parentPath.begin(), parentPath.end(), '/'));
}

// A path resolves the way the builder resolves it: the first root of that name under which the
// rest exists, then the first child of each name.
Found findObject(std::span<const SceneObject> roots, std::string_view path) {
    const std::vector<std::string_view> segments = splitPath(path);
    // A malformed path such as "A//B" counts as missing, not as unknown, so it is reported.
    if (segments.empty()) return Found::No;
    for (const SceneObject& root : roots) {
        // Among roots of the same name the search goes on: with two roots A, the second of which
        // has the child Y, "A/Y" is found. Below the root it does not go back, so of two children
        // B only the first is entered.
        if (root.name != segments[0]) continue;
        const SceneObject* at = &root;
        for (std::size_t i = 1; i < segments.size() && at; ++i) {
            const std::vector<SceneObject>* kids = childrenOf(*at);
            // The path leads into a template that could not be used. That has its own error, so
            // the reference is not reported on top of it.
            if (!kids) return Found::Unknown;
            at = firstChildNamed(*kids, segments[i]);
        }
        if (at) return Found::Yes;
    }
    return Found::No;
}

// Where a field is, as messages name it: `FILE: object "P", component T, field "F[2]" (override
// "K")`.
struct FieldWhere {
    std::string head;  // FILE: object "P", component T
    std::string field;
    std::string tail;  // the override, if any

    // With an element the index goes inside the quotes: str(2) names field "F[2]".
    std::string str(std::optional<std::size_t> element = std::nullopt) const {
        return element ? fmt::format("{}, field \"{}[{}]\"{}", head, field, *element, tail)
                       : fmt::format("{}, field \"{}\"{}", head, field, tail);
    }
};

// Turns one file's JSON into SceneObjects. It goes on after an error, so one run reports as much
// as it can, and the description is fit for use only while `errors` is empty. References are just
// noted along the way; checkReferences has to follow once the whole tree is read.
class FileParser {
public:
    FileParser(std::string_view file, const TemplateLibrary& templates)
        : file_(file), templates_(templates) {}

    // Open to the parse functions, which put the JSON reader's messages in first and later replace
    // the empty list with the trial build's findings.
    std::vector<std::string> errors;

    void error(std::string message) { errors.push_back(std::move(message)); }

    std::string at(std::string_view path) const {
        return fmt::format("{}: object \"{}\"", file_, path);
    }

    void objectList(const Json& list, std::string_view listName, std::string_view parentPath,
                    std::vector<SceneObject>& out) {
        // An empty parentPath means the file's top-level list, where there is no object to name in
        // the message.
        if (!list.is_array()) {
            if (parentPath.empty())
                error(fmt::format("{}: \"{}\" must be a list of objects, got {}", file_, listName,
                                  shownJson(list)));
            else
                error(fmt::format("{}: \"{}\" must be a list of objects, got {}", at(parentPath),
                                  listName, shownJson(list)));
            return;
        }
        out.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Added before it is read and kept even if reading fails, so the tree has one entry
            // per JSON element and the later checks still see its neighbours.
            out.emplace_back();
            object(list[i], parentPath, i, out.back());
        }
    }

    void object(const Json& j, std::string_view parentPath, std::size_t index, SceneObject& out) {
        // The label used until a usable name is known, by position from 0: the third child of A is
        // "A/#2".
        const std::string unnamed = childPath(parentPath, fmt::format("#{}", index));
        if (!j.is_object()) {
            error(fmt::format("{}: must be a JSON object, got {}", at(unnamed), shownJson(j)));
            return;
        }
        // This one key decides how the whole object is read: a placement takes other keys than a
        // plain object and has neither components nor children.
        if (j.contains("template")) {
            placement(j, parentPath, unnamed, out);
            // Runs after placement(), which may take the rotation from the template or from the
            // object's own key, and which can return early.
            out.turn = eulerRotation(out.rotation);
            return;
        }
        // The name is read ahead of the loop, so messages carry the full path wherever "name"
        // stands in the object.
        const std::string path =
            readName(j, unnamed, true, out.name) ? childPath(parentPath, out.name) : unnamed;
        for (const auto& [key, value] : j.items()) {
            if (key == "name") continue;
            // True means the key was recognised, even if its value was refused; the error is then
            // already noted.
            if (readTransformKey(key, value, path, out)) continue;
            if (key == "components") {
                if (!value.is_array()) {
                    error(fmt::format("{}: \"components\" must be a list, got {}", at(path),
                                      shownJson(value)));
                    continue;
                }
                out.components.reserve(value.size());
                for (std::size_t i = 0; i < value.size(); ++i) component(value[i], path, i, out);
            } else if (key == "children") {
                // Recurses one level per nested list. readJson has already refused text that nests
                // past kMaxJsonDepth, which bounds this.
                objectList(value, "children", path, out.children);
            } else {
                error(
                    fmt::format("{}: unknown key {} (an object takes name, tag, active, position, "
                                "rotation, scale, components, children)",
                                at(path), shownJson(Json(key))));
            }
        }
        // The builder poses objects with `turn`, not `rotation`, so it is derived once the last
        // key has been read.
        out.turn = eulerRotation(out.rotation);
    }

    // The field's value as the runtime's Value, for a field that holds no references.
    static SceneFieldValue prepared(const Field* field, const Json& value) {
        // REQUIRES: checkValue accepted the value, since the conversion does not check. The JSON
        // is kept beside the converted value because a reference is read from it later, in
        // Builder::resolve.
        SceneFieldValue v{field, value, {}};
        if (field && !holdsReferences(field->type)) v.plain = plainValue(field->type, value);
        return v;
    }

    // Resolves every reference the file holds against its own tree.
    void checkReferences(std::span<const SceneObject> roots) {
        // Only a definite No is an error; Unknown means that a broken template was in the way.
        for (const PendingPath& p : paths_)
            if (findObject(roots, p.path) == Found::No)
                error(fmt::format("{}: reference \"{}\" resolves to nothing", p.where, p.path));
        paths_.clear();
    }

private:
    // A reference waiting for the tree. `where` is formatted when the reference is seen, as the
    // object and field it names are no longer at hand later.
    struct PendingPath {
        std::string where;
        std::string path;
    };

    // Reads "name" into `name`; false (with an error) when it is missing or unusable.
    bool readName(const Json& j, std::string_view label, bool required, std::string& name) {
        const auto it = j.find("name");
        if (it == j.end()) {
            // A placement passes required = false: without a name it takes the template root's, so
            // a missing one is no error there. A name that is present but unusable is an error in
            // both cases.
            if (required) error(fmt::format("{}: \"name\" is missing", at(label)));
            return false;
        }
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            error(fmt::format("{}: \"name\" must be a non-empty string, got {}", at(label),
                              shownJson(*it)));
            return false;
        }
        const std::string& n = it->get_ref<const std::string&>();
        if (n.find('/') != std::string::npos) {
            error(fmt::format("{}: \"name\" \"{}\" must not contain '/': paths use it", at(label),
                              n));
            return false;
        }
        // Written only on success, so on failure the caller's string keeps what it held.
        name = n;
        return true;
    }

    // tag, active, position, rotation, scale; false when `key` is none of them.
    bool readTransformKey(const std::string& key, const Json& value, std::string_view path,
                          SceneObject& out) {
        // A refused value leaves the object's field as it was, which for a placement is the
        // template's value.
        if (key == "tag") {
            if (value.is_string())
                out.tag = value.get<std::string>();
            else
                error(fmt::format("{}: \"tag\" must be a string, got {}", at(path),
                                  shownJson(value)));
            return true;
        }
        if (key == "active") {
            if (value.is_boolean())
                out.active = value.get<bool>();
            else
                error(fmt::format("{}: \"active\" must be true or false, got {}", at(path),
                                  shownJson(value)));
            return true;
        }
        // Null when the key is none of the three, which hands it back to the caller as not
        // recognised.
        glm::vec3* target = key == "position"   ? &out.position
                            : key == "rotation" ? &out.rotation
                            : key == "scale"    ? &out.scale
                                                : nullptr;
        if (!target) return false;
        if (isVector(value, 3))
            *target = vec3Of(value);
        else
            error(fmt::format("{}: \"{}\" must be [x, y, z], got {}", at(path), key,
                              shownJson(value)));
        return true;
    }

    // Reads one component. A bad field is reported and left out while the rest go on, so a
    // component with three bad fields yields three errors.
    void component(const Json& j, std::string_view path, std::size_t index, SceneObject& out) {
        if (!j.is_object()) {
            error(fmt::format("{}, component #{}: must be a JSON object, got {}", at(path), index,
                              shownJson(j)));
            return;
        }
        const auto typeKey = j.find("type");
        if (typeKey == j.end() || !typeKey->is_string()) {
            error(fmt::format("{}, component #{}: \"type\" must name a component type", at(path),
                              index));
            return;
        }
        const std::string& typeName = typeKey->get_ref<const std::string&>();
        const std::string head = fmt::format("{}, component {}", at(path), typeName);
        // Finds only types that are registered by now: the parse functions register the runtime's,
        // and the game's must have been added before.
        const TypeInfo* type = TypeRegistry::global().find(typeName);
        if (!type) {
            error(head + ": unknown type");
            return;
        }
        // A type without a create function can serve as the type of a reference, but there is
        // nothing to build from it.
        if (!type->create) {
            error(head + ": the type is abstract; only its subtypes can be added");
            return;
        }
        SceneComponent sc;
        sc.type = type;
        std::set<const Field*> given;
        for (const auto& [key, value] : j.items()) {
            if (key == "type") continue;
            // The flag belongs to the component itself, so it goes into `sc.enabled` and not among
            // the fields.
            if (key == "enabled") {
                if (value.is_boolean())
                    sc.enabled = value.get<bool>();
                else
                    error(fmt::format("{}, field \"enabled\": expected true or false, got {}", head,
                                      shownJson(value)));
                continue;
            }
            const FieldWhere where{head, key, {}};
            const Field* field = type->findField(key);
            if (!field) {
                error(where.str() + ": " + unknownField(*type));
                continue;
            }
            // Noted before the value is checked, so a required field with a bad value gives one
            // error and is not also called missing.
            given.insert(field);
            if (checkValue(*field, value, where)) sc.fields.push_back(prepared(field, value));
        }
        // `given` holds addresses, so this relies on findField returning the entries of this same
        // list.
        for (const Field& f : type->fields)
            if ((f.flags & kRequired) && !given.contains(&f))
                error(FieldWhere{head, f.name, {}}.str() + ": required, but not given");
        out.components.push_back(std::move(sc));
    }

    static std::string unknownField(const TypeInfo& type) {
        if (type.fields.empty()) return fmt::format("unknown field ({} has no fields)", type.name);
        std::string names;
        for (const Field& f : type.fields) names += (names.empty() ? "" : ", ") + f.name;
        return fmt::format("unknown field ({} has: {})", type.name, names);
    }

    // Checks the kind (and, for a required field, that it is set) and notes its references.
    bool checkValue(const Field& field, const Json& v, const FieldWhere& where) {
        // Notes a reference's path as a side effect, so it should run once per value. On false the
        // value must not be passed to prepared().
        const FieldType& t = field.type;
        const bool required = (field.flags & kRequired) != 0;
        if (t.kind != ValueKind::List) {
            // Comes first because the tests below read the value as a string without asking again.
            if (std::string p = kindProblem(t, t.kind, v); !p.empty()) {
                error(where.str() + ": " + p);
                return false;
            }
            // For a required field, null and "" both count as empty.
            if (required &&
                (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty()))) {
                error(where.str() + ": required, but left empty");
                return false;
            }
            // An optional reference left out on purpose is written null. "" is noted as a path
            // too, and since it names nothing, checkReferences reports it.
            if (isReferenceKind(t.kind) && v.is_string())
                paths_.push_back({where.str(), v.get<std::string>()});
            // "" means no template and is accepted for a field that is not required. Reading `v`
            // as a string relies on `templateName` being set on string fields only.
            if (t.templateName && !v.get_ref<const std::string&>().empty() &&
                !templates_.contains(v.get<std::string>())) {
                error(
                    fmt::format("{}: template \"{}\" unknown", where.str(), v.get<std::string>()));
                return false;
            }
            return true;
        }
        if (!v.is_array()) {
            error(fmt::format("{}: expected a list, got {}", where.str(), shownJson(v)));
            return false;
        }
        if (required && v.empty()) {
            error(where.str() + ": required, but the list is empty");
            return false;
        }
        bool ok = true;
        // Goes through the whole list after a bad element, so each problem is reported with its
        // own index.
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Json& e = v[i];
            if (std::string p = kindProblem(t, t.element, e); !p.empty()) {
                error(where.str(i) + ": " + p);
                ok = false;
            } else if (required && isReferenceKind(t.element) && e.is_null()) {
                error(where.str(i) + ": required, but null");
                ok = false;
            } else if (isReferenceKind(t.element) && e.is_string()) {
                paths_.push_back({where.str(i), e.get<std::string>()});
            } else if (t.templateName && !e.get_ref<const std::string&>().empty() &&
                       !templates_.contains(e.get<std::string>())) {
                error(
                    fmt::format("{}: template \"{}\" unknown", where.str(i), e.get<std::string>()));
                ok = false;
            }
        }
        return ok;
    }

    // Reads a placement: the template root's name, tag, active flag and transform are copied
    // first, then the placement's own keys replace them. Components and children are not copied;
    // they are read through `source`. A null `source` marks a placement that cannot be built.
    void placement(const Json& j, std::string_view parentPath, const std::string& unnamed,
                   SceneObject& out) {
        // Set before anything can fail, so that even a broken placement is treated as one and its
        // content as unknown.
        TemplatePlacement& p = out.placement.emplace();
        std::string given;
        // A failed or missing name leaves `given` empty and `named` false; the template's own name
        // then stays in place.
        const bool named = readName(j, unnamed, false, given);
        const Json& name = j["template"];
        if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
            error(fmt::format("{}: \"template\" must name a template, got {}",
                              at(named ? childPath(parentPath, given) : unnamed), shownJson(name)));
            return;
        }
        p.templateName = name.get<std::string>();
        const auto found = templates_.find(p.templateName);
        const bool known = found != templates_.end();
        // Shares ownership, so the template lives at least as long as the description that places
        // it.
        if (known) p.source = found->second;
        const TemplateFile* source = p.source.get();
        if (source) {
            const SceneObject& root = source->root;
            out.name = root.name;
            out.tag = root.tag;
            out.active = root.active;
            out.position = root.position;
            out.rotation = root.rotation;
            out.scale = root.scale;
        }
        if (named) out.name = given;
        const std::string path = named || source ? childPath(parentPath, out.name) : unnamed;
        if (!known) error(fmt::format("{}: template \"{}\" unknown", at(path), p.templateName));
        // The root of the copy stands on the first of its levels, hence the - 1: under "A/B" it is
        // at level 3, and a template 4 levels high then reaches level 3 + 4 - 1 = 6.
        if (source && levelUnder(parentPath) + source->height - 1 > kMaxObjectDepth) {
            error(fmt::format("{}: template {} builds {} levels here, past the limit of {}",
                              at(path), source->name, levelUnder(parentPath) + source->height - 1,
                              kMaxObjectDepth));
            // Without a source the placement counts as broken: the size checks take it for one
            // object, and the trial build is skipped.
            p.source = nullptr;
            return;
        }

        const Json* overrides = nullptr;
        for (const auto& [key, value] : j.items()) {
            if (key == "template" || key == "name") continue;
            // Replaces what was copied from the template above, so these keys must be read after
            // the copy.
            if (readTransformKey(key, value, path, out)) continue;
            if (key == "overrides")
                overrides = &value;
            else
                error(fmt::format(
                    "{}: unknown key {} (a template placement takes template, name, tag, "
                    "active, position, rotation, scale, overrides)",
                    at(path), shownJson(Json(key))));
        }
        if (!overrides) return;
        if (!overrides->is_object()) {
            error(fmt::format("{}: \"overrides\" must map PATH:Type.field to values, got {}",
                              at(path), shownJson(*overrides)));
            return;
        }
        for (const auto& [key, value] : overrides->items())
            addOverride(key, value, path, source, p);
    }

    // The same five keys that readTransformKey checks and Builder::setObjectKey applies. A new key
    // has to be added in all three places.
    static bool isObjectKey(std::string_view key) {
        return key == "active" || key == "tag" || key == "position" || key == "rotation" ||
               key == "scale";
    }

    // Checks one override against the template and adds it to `p` only if all of it holds. The
    // builder relies on this: it reads the stored value without checking its kind again.
    void addOverride(const std::string& key, const Json& value, const std::string& placedPath,
                     const TemplateFile* source, TemplatePlacement& p) {
        // Splits at the last colon, then at the first dot after it, so object names may contain
        // both. "A.1/B:T.f" gives the path "A.1/B", the type T and the field f; "B:tag" has no dot
        // and is an object key.
        const std::size_t colon = key.rfind(':');
        const std::size_t dot =
            colon == std::string::npos ? std::string::npos : key.find('.', colon);
        const bool objectKey = colon != std::string::npos && dot == std::string::npos &&
                               isObjectKey(std::string_view(key).substr(colon + 1));
        // Refuses a missing colon or dot, an empty type as in "B:.f" and an empty field as in
        // "B:T.".
        if (!objectKey && (dot == std::string::npos || dot == colon + 1 || dot + 1 == key.size())) {
            error(fmt::format(
                "{}: override {} is malformed: expected PATH:Type.field, PATH:Type.enabled or "
                "PATH:active (tag, position, rotation, scale); PATH \"\" for the template root",
                at(placedPath), shownJson(Json(key))));
            return;
        }
        if (!source) return;  // unknown or broken template: reported already
        TemplateOverride ov;
        ov.key = key;
        ov.path = key.substr(0, colon);

        const SceneObject* target = &source->root;
        if (!ov.path.empty()) {
            const std::vector<std::string_view> segments = splitPath(ov.path);
            // A non-empty path that splits into nothing, such as "A//B", is reported like one that
            // names no object.
            if (segments.empty()) target = nullptr;
            for (const std::string_view s : segments) {
                if (!target) break;
                const std::vector<SceneObject>* kids = childrenOf(*target);
                if (!kids) return;  // through a broken template: its file carries the errors
                target = firstChildNamed(*kids, s);
            }
        }
        if (!target) {
            error(fmt::format("{}: override \"{}\": template {} has no object \"{}\"",
                              at(placedPath), key, source->name, ov.path));
            return;
        }
        // Messages give the path as this file sees it, under the placement's name and not the
        // template root's.
        const std::string targetPath = ov.path.empty() ? placedPath : placedPath + "/" + ov.path;
        if (objectKey) {
            ov.objectKey = key.substr(colon + 1);
            // The root's own values already come from the placement's keys, so an override of the
            // same value would give it two sources.
            if (ov.path.empty()) {
                error(fmt::format("{}: override \"{}\": give the placement's own \"{}\" instead",
                                  at(placedPath), key, ov.objectKey));
                return;
            }
            // Runs the ordinary reader on a throwaway object just to check the value. A grown
            // error list is the sign of failure, and the message it added then gets the override's
            // key.
            SceneObject scratch;
            const std::size_t before = errors.size();
            (void)readTransformKey(ov.objectKey, value, targetPath, scratch);
            if (errors.size() != before) {
                errors.back() += fmt::format(" (override \"{}\")", key);
                return;
            }
            // Kept as JSON, and `ov.type` stays null, which tells the builder that this is an
            // object key.
            ov.value.value = value;
            p.overrides.push_back(std::move(ov));
            return;
        }
        // In "B:T.f" the colon is at 1 and the dot at 3, so the type is the 3 - 1 - 1 = 1
        // character from 2 on, and the field starts at 4.
        const std::string typeName = key.substr(colon + 1, dot - colon - 1);
        const std::string fieldName = key.substr(dot + 1);
        const std::string head = fmt::format("{}, component {}", at(targetPath), typeName);
        for (const SceneComponent& c : *componentsOf(*target))
            if (c.type->name == typeName) {
                ov.type = c.type;
                break;
            }
        if (!ov.type) {
            error(fmt::format("{} (override \"{}\"): template {} has no such component there", head,
                              key, source->name));
            return;
        }
        const FieldWhere where{head, fieldName, fmt::format(" (override \"{}\")", key)};
        const Field* field = ov.type->findField(fieldName);
        // `ov.value.field` stays null here while `ov.type` is set; by that pair the builder knows
        // the component's enabled flag from one of its fields.
        if (!field && fieldName == "enabled") {
            if (!value.is_boolean()) {
                error(where.str() + ": expected true or false, got " + shownJson(value));
                return;
            }
            ov.value.value = value;
            p.overrides.push_back(std::move(ov));
            return;
        }
        if (!field) {
            error(where.str() + ": " + unknownField(*ov.type));
            return;
        }
        // Also notes the override's references. They are checked against this file's tree, not the
        // template's, which matches the outer scope the builder gives them.
        if (!checkValue(*field, value, where)) return;
        ov.value = prepared(field, value);
        p.overrides.push_back(std::move(ov));
    }

    std::string file_;
    // Not owned: the library has to outlive the parser.
    const TemplateLibrary& templates_;
    std::vector<PendingPath> paths_;  // references seen, checked once the tree is read
};

// [Building] Two passes: every object, component and plain field first; then references,
// once everything they may point at exists.

class Builder {
public:
    // Kept for checkByBuilding, which runs each type's own check over the finished components. The
    // pointer is not owned.
    struct Made {
        Component* component;
        const TemplateFile* from;  // the template it was copied from, if any
    };

    // Roots go into `scene`; into the runtime's active scene when it is null.
    Builder(Runtime& runtime, Scene* scene, std::string_view file)
        : runtime_(runtime), scene_(scene), file_(file) {}

    // Builds the trees with no scope, so their paths start at the scene's roots. resolve() must
    // follow, or the reference fields stay unset.
    void roots(const std::vector<SceneObject>& objects) {
        for (const SceneObject& o : objects) build(o, nullptr, {});
    }

    // Where paths start: the scene's roots, or a placed template's copy (whose paths start with
    // the template root's own name).
    struct Scope {
        GameObject* root = nullptr;
        const TemplateFile* from = nullptr;
    };

    // A copy of `t` standing at `at`: `at` gives the root's name, tag, active flag and
    // transform, and, for a placement, the overrides, whose references start in `outer` (the
    // file that holds the placement). With `switchedOff` the root stays switched off.
    GameObject& place(const SceneObject& at, const TemplateFile& t, GameObject* parent, Scope outer,
                      bool switchedOff = false) {
        GameObject& root = create(at, parent);
        // Done before components and children are added, so the rest of the copy is made below a
        // root that is already off.
        if (switchedOff) root.setActive(false);
        // References inside the copy start at this root, so two copies of one template each point
        // at their own objects.
        const Scope scope{&root, &t};
        addComponents(root, t.root, scope);
        // Placements among the children get this scope as their outer one, because their overrides
        // were written in this template's file.
        for (const SceneObject& k : t.root.children) build(k, &root, scope);
        // TemplateFile::build passes the template's own root as `at`, which is no placement and so
        // has no overrides.
        if (!at.placement) return root;
        // Applied once the children exist, as a path may lead into them or into a template placed
        // below. Such an inner placement has applied its own overrides by then, so the outer one
        // wins.
        for (const TemplateOverride& ov : at.placement->overrides) {
            GameObject* target = &root;
            // An override's path leaves out the root's name, so the walk uses the first segment,
            // where find() skips it.
            if (!ov.path.empty()) target = walk(root, splitPath(ov.path), 0);
            if (target && !ov.type) {
                setObjectKey(*target, ov.objectKey, ov.value.value);
                continue;
            }
            Component* c = target ? target->getComponent(ov.type->name) : nullptr;
            if (!c) {
                // Reported and passed over, so the overrides after it still apply.
                problems.push_back(fmt::format("{}: object \"{}\": override \"{}\" names nothing",
                                               file_, root.path(), ov.key));
                continue;
            }
            if (!ov.value.field)
                c->setEnabled(ov.value.value.get<bool>());
            else
                set(*c, ov.value, outer, ov.key);
        }
        return root;
    }

    // The second pass, to be run when building is done. Entries go in the order they were queued,
    // so where two set the same field the later one, an override, stays.
    void resolve() {
        for (const Pending& p : pending_) {
            const FieldType& t = p.field->type;
            Value value;
            if (t.kind == ValueKind::List) {
                // An element that cannot be resolved still adds an empty Value, so the others keep
                // their positions.
                Value::List list;
                list.reserve(p.value->size());
                for (std::size_t i = 0; i < p.value->size(); ++i)
                    list.push_back(reference(p, t.element, (*p.value)[i], i));
                value = std::move(list);
            } else {
                value = reference(p, t.kind, *p.value, std::nullopt);
            }
            if (!p.field->set(*p.component, value))
                problems.push_back(where(*p.component, *p.field, std::nullopt, p.overrideKey) +
                                   ": the field refused the value");
        }
        // The entries point into the description; once they are handled nothing here depends on
        // it.
        pending_.clear();
    }

    const std::vector<Made>& made() const { return made_; }

    // Collected so that building goes on past a problem. The trial build turns them into the
    // file's errors, and a real build writes them to the log.
    std::vector<std::string> problems;

private:
    // A reference field waiting for resolve(). `overrideKey` is a view of the override's key, or
    // empty, so the description must neither move nor change until then.
    struct Pending {
        Component* component;
        const Field* field;
        const Json* value;  // into the description, which outlives the build
        Scope scope;
        std::string_view overrideKey;
    };

    GameObject& build(const SceneObject& d, GameObject* parent, Scope scope) {
        // The current scope becomes the placement's outer scope: overrides are resolved in the
        // file that wrote them.
        if (d.placement) {
            if (d.placement->source) return place(d, *d.placement->source, parent, scope);
            problems.push_back(fmt::format("{}: object \"{}\": template \"{}\" unknown", file_,
                                           d.name, d.placement->templateName));
            // The object is still made, with its name, tag and transform, so the tree keeps its
            // shape around the gap.
            return create(d, parent);
        }
        GameObject& o = create(d, parent);
        // Components come before the children, so made_ lists a parent's ahead of its children's.
        addComponents(o, d, scope);
        for (const SceneObject& k : d.children) build(k, &o, scope);
        return o;
    }

    GameObject& create(const SceneObject& d, GameObject* parent) {
        // The scene matters for a root only; below a parent null is passed in its place.
        GameObject& o = runtime_.createObject(d.name, parent, parent ? nullptr : scene_);
        o.setTag(d.tag);
        // Only the off case makes a call, which relies on a new object starting out active.
        if (!d.active) o.setActive(false);
        o.transform().setLocalPose(d.position, d.turn, d.scale);
        return o;
    }

    // REQUIRES: the override's value was checked against the key.
    static void setObjectKey(GameObject& o, std::string_view key, const Json& v) {
        // Works from JSON because an override keeps its raw value; the rotation is therefore
        // converted here and not during parsing.
        Transform& t = o.transform();
        if (key == "active")
            o.setActive(v.get<bool>());
        else if (key == "tag")
            o.setTag(v.get<std::string>());
        else if (key == "position")
            t.setLocalPosition(vec3Of(v));
        else if (key == "rotation")
            t.setLocalRotation(eulerRotation(vec3Of(v)));
        else if (key == "scale")
            t.setLocalScale(vec3Of(v));
    }

    void addComponents(GameObject& o, const SceneObject& d, Scope scope) {
        for (const SceneComponent& sc : d.components) {
            // The scene is loading, so no hook runs here, and `enabled` only sets the flag.
            Component* c = o.addComponent(*sc.type);
            c->setEnabled(sc.enabled);
            made_.push_back({c, scope.from});
            for (const SceneFieldValue& v : sc.fields) set(*c, v, scope, {});
        }
    }

    // `v` must be the entry inside the description, not a copy, because the address of its JSON is
    // kept until resolve().
    void set(Component& c, const SceneFieldValue& v, Scope scope, std::string_view overrideKey) {
        if (holdsReferences(v.field->type)) {
            pending_.push_back({&c, v.field, &v.value, scope, overrideKey});
            return;
        }
        // The plain value was converted during parsing, so building a scene again does not repeat
        // that work.
        if (!v.field->set(c, v.plain))
            problems.push_back(where(c, *v.field, std::nullopt, overrideKey) +
                               ": the field refused the value");
    }

    // Follows one child per segment from `first` on, and gives null as soon as a name is missing.
    // With no segments left it returns `from` itself.
    static GameObject* walk(GameObject& from, const std::vector<std::string_view>& segments,
                            std::size_t first) {
        GameObject* at = &from;
        for (std::size_t i = first; i < segments.size() && at; ++i) at = at->child(segments[i]);
        return at;
    }

    GameObject* find(std::string_view path, Scope scope) const {
        const std::vector<std::string_view> segments = splitPath(path);
        if (segments.empty()) return nullptr;
        // Inside a copy the path begins with the root's name as the template file has it, even if
        // the placement renamed the copy: with a template root "Lamp" placed as "Left", the
        // template's own "Lamp/Bulb" still finds the bulb.
        if (scope.root)
            return segments[0] == scope.from->root.name ? walk(*scope.root, segments, 1) : nullptr;
        if (!scene_) return nullptr;
        // Goes on to the next root of the same name when the rest of the path is missing, as
        // findObject does; the two must agree, or a path could pass the check and then fail here.
        for (const auto& root : scene_->roots())
            if (root->name() == segments[0])
                if (GameObject* o = walk(*root, segments, 1)) return o;
        return nullptr;
    }

    Value reference(const Pending& p, ValueKind kind, const Json& v,
                    std::optional<std::size_t> element) {
        // A deliberate null gives an empty Value without a message; the failures below give the
        // same Value and add a problem.
        if (v.is_null()) return {};
        const std::string& path = v.get_ref<const std::string&>();
        GameObject* target = find(path, p.scope);
        if (!target) {
            problems.push_back(fmt::format("{}: reference \"{}\" resolves to nothing",
                                           where(*p.component, *p.field, element, p.overrideKey),
                                           path));
            return {};
        }
        if (kind == ValueKind::Object) return Ref<GameObject>(target);
        // Of several fitting components the first in the object's order is taken.
        for (const auto& c : target->components())
            if (acceptsComponent(p.field->type, *c)) return Ref<Component>(c.get());
        problems.push_back(fmt::format(
            "{}: reference \"{}\" resolves to an object without a {} component",
            where(*p.component, *p.field, element, p.overrideKey), path, p.field->type.refType));
        return {};
    }

    std::string where(const Component& c, const Field& f, std::optional<std::size_t> element,
                      std::string_view overrideKey) const {
        const FieldWhere w{
            fmt::format("{}: object \"{}\", component {}", file_, c.gameObject().path(),
                        c.type().name),
            f.name,
            overrideKey.empty() ? std::string() : fmt::format(" (override \"{}\")", overrideKey)};
        return w.str(element);
    }

    Runtime& runtime_;
    // Null when a template is built on its own; roots then go to the active scene, and a path
    // without a scope finds nothing.
    Scene* scene_;
    std::string file_;
    std::vector<Pending> pending_;  // references, in the order they were given
    std::vector<Made> made_;        // every component, in creation order
};

// Builds a file into a throwaway runtime and reports what only built objects show: references
// to objects without a component of the field's type, and each type's own check. No hook runs:
// the roots are switched off before the builder returns, so the runtime activates nothing.
// Messages name the template a component was copied from unless it is `self` (the file's own).
std::vector<std::string> checkByBuilding(std::string_view file, const TemplateFile* self,
                                         const std::function<void(Builder&)>& build) {
    // These are declared ahead of the runtime, which is given them as its services, so they are
    // destroyed after it.
    CaptureLog log;
    MemorySettingsStore store;
    Random random;
    ManualWallClock clock;
    RecordingDevice device(log);
    SilentHost host;
    std::vector<std::string> out;
    SceneCatalogue catalogue;
    // The lambda holds this function's locals and parameters by reference, which works because the
    // runtime that runs it is itself local.
    catalogue.add("(check)", [&](Runtime& runtime, Scene& scene) {
        Builder builder(runtime, &scene, file);
        build(builder);
        // The references must be set before the types' own checks below, which look at the
        // finished component.
        builder.resolve();
        // Moved out first, so the validation messages are added after the builder's own.
        out = std::move(builder.problems);
        for (const Builder::Made& m : builder.made()) {
            const TypeInfo& type = m.component->type();
            if (!type.validate) continue;
            const std::string problem = type.validate(*m.component);
            if (problem.empty()) continue;
            out.push_back(fmt::format(
                "{}: object \"{}\"{}, component {}: {}", file, m.component->gameObject().path(),
                m.from && m.from != self ? fmt::format(" (template {})", m.from->name)
                                         : std::string(),
                type.name, problem));
        }
        for (const auto& root : scene.roots()) root->setActive(false);
    });
    Runtime runtime(Services{log, store, random, clock, device, host}, std::move(catalogue));
    runtime.launch();
    runtime.frame(0.0f);
    // Empty when the build and all the checks passed, which the parse functions take as success.
    return out;
}

// A placement of a template whose own file failed, also inside a placed template: such a
// file cannot be built.
bool placesBrokenTemplate(const std::vector<SceneObject>& objects) {
    // Null children mark a placement without a usable template. The recursion ends because a
    // template can only hold templates that were parsed before it, so none contains itself.
    for (const SceneObject& o : objects) {
        const std::vector<SceneObject>* kids = childrenOf(o);
        if (!kids || placesBrokenTemplate(*kids)) return true;
    }
    return false;
}

}  // namespace

Result<Json> parseJsonText(std::string_view text, std::string_view file) {
    std::vector<std::string> errors;
    std::optional<Json> json = readJson(text, file, errors);
    // Tested by the errors and not by the result, so a key given twice fails the text although a
    // value was read. With no errors `json` is sure to hold one.
    if (!errors.empty()) return Error{joinLines(errors)};
    return std::move(*json);
}

Result<std::shared_ptr<const TemplateFile>> parseTemplateFile(std::string_view text,
                                                              std::string file,
                                                              const TemplateLibrary& templates) {
    // Comes before any component is read, because their types are looked up by name in the
    // registry.
    registerRuntimeTypes();
    std::vector<std::string> jsonErrors;
    const std::optional<Json> json = readJson(text, file, jsonErrors);
    if (!json) return Error{joinLines(jsonErrors)};
    FileParser parser(file, templates);
    // Carries repeated keys over as errors, so the file fails in the end but its other problems
    // are reported in the same run.
    parser.errors = std::move(jsonErrors);
    auto t = std::make_shared<TemplateFile>();
    t->file = file;
    if (!json->is_object()) {
        parser.error(fmt::format(
            "{}: must be a JSON object {{\"template\": NAME, \"object\": {{...}}}}", file));
        return Error{joinLines(parser.errors)};
    }
    bool hasObject = false;
    for (const auto& [key, value] : json->items()) {
        if (key == "template") {
            if (value.is_string() && !value.get_ref<const std::string&>().empty())
                t->name = value.get<std::string>();
            else
                parser.error(fmt::format("{}: \"template\" must be a non-empty string, got {}",
                                         file, shownJson(value)));
        } else if (key == "object") {
            // Set even if the value turns out wrong, so the file is not also told that "object" is
            // missing.
            hasObject = true;
            // Builder::place adds the components and children held by the template's root itself,
            // and a placement has none of its own.
            if (value.is_object() && value.contains("template"))
                parser.error(fmt::format(
                    "{}: \"object\" must be an object of its own, not a template placement "
                    "(place the template as a child)",
                    file));
            else
                parser.object(value, "", 0, t->root);
        } else {
            parser.error(fmt::format("{}: unknown key {} (a template file takes template, object)",
                                     file, shownJson(Json(key))));
        }
    }
    if (!json->contains("template")) parser.error(fmt::format("{}: \"template\" is missing", file));
    if (!hasObject) parser.error(fmt::format("{}: \"object\" is missing", file));
    // The template's root is the single root here, so its references begin with that root's name.
    parser.checkReferences(std::span<const SceneObject>(&t->root, 1));
    // Stored for the files that place this template: their depth and size checks read these
    // numbers and do not walk the tree again.
    t->height = heightOf(t->root);
    t->objects = objectsOf(std::span<const SceneObject>(&t->root, 1));
    // Reported ahead of the trial build, which then does not run, so an oversized tree is not
    // built just to be refused.
    if (auto e = tooManyObjects(file, fmt::format("template {}", t->name), t->objects))
        parser.error(std::move(*e));
    // Runs only on a description without errors, as the builder does not check the values again. A
    // template passes itself as `self`, so messages about its own components do not repeat its
    // name.
    if (parser.errors.empty() && !placesBrokenTemplate(t->root.children))
        parser.errors =
            checkByBuilding(file, t.get(), [&](Builder& b) { b.place(t->root, *t, nullptr, {}); });
    if (!parser.errors.empty()) return Error{joinLines(parser.errors)};
    // Handed out as const: files that place the template share this one object.
    return std::shared_ptr<const TemplateFile>(std::move(t));
}

Result<std::shared_ptr<const SceneFile>> parseSceneFile(std::string_view text, std::string file,
                                                        const TemplateLibrary& templates) {
    // Goes through the same steps as parseTemplateFile, in the same order, with a list of roots in
    // place of a single one.
    registerRuntimeTypes();
    std::vector<std::string> jsonErrors;
    const std::optional<Json> json = readJson(text, file, jsonErrors);
    if (!json) return Error{joinLines(jsonErrors)};
    FileParser parser(file, templates);
    parser.errors = std::move(jsonErrors);
    auto scene = std::make_shared<SceneFile>();
    scene->file = file;
    if (!json->is_object()) {
        parser.error(
            fmt::format("{}: must be a JSON object {{\"scene\": NAME, \"objects\": [...]}}", file));
        return Error{joinLines(parser.errors)};
    }
    for (const auto& [key, value] : json->items()) {
        if (key == "scene") {
            if (value.is_string() && !value.get_ref<const std::string&>().empty())
                scene->name = value.get<std::string>();
            else
                parser.error(fmt::format("{}: \"scene\" must be a non-empty string, got {}", file,
                                         shownJson(value)));
        } else if (key == "objects") {
            // The empty parent path makes these objects roots, at level 1.
            parser.objectList(value, "objects", "", scene->objects);
        } else {
            parser.error(fmt::format("{}: unknown key {} (a scene file takes scene, objects)", file,
                                     shownJson(Json(key))));
        }
    }
    // Asks for the key, not for a good value; a bad name has had its error in the loop.
    if (!json->contains("scene")) parser.error(fmt::format("{}: \"scene\" is missing", file));
    if (auto e =
            tooManyObjects(file, fmt::format("scene {}", scene->name), objectsOf(scene->objects)))
        parser.error(std::move(*e));
    parser.checkReferences(scene->objects);
    // With no `self`, a message about a component that came from a template names that template.
    if (parser.errors.empty() && !placesBrokenTemplate(scene->objects))
        parser.errors =
            checkByBuilding(file, nullptr, [&](Builder& b) { b.roots(scene->objects); });
    if (!parser.errors.empty()) return Error{joinLines(parser.errors)};
    return std::shared_ptr<const SceneFile>(std::move(scene));
}

// Makes one copy of the template, under `parent` if there is one. The root is left switched off
// whatever its own active flag says, so the caller has to switch it on. Problems go to the
// runtime's log, and the copy is returned all the same.
GameObject& TemplateFile::build(Runtime& runtime, GameObject* parent) const {
    Builder builder(runtime, nullptr, file);
    GameObject& root = builder.place(this->root, *this, parent, {}, true);
    builder.resolve();
    for (const std::string& p : builder.problems) runtime.log().write(p);
    return root;
}

namespace {

// Works on JSON that has not been checked, so a value of the wrong shape is passed over and left
// for the parser to report. The walk ends at a placement, which has no children of its own.
void collectPlaced(const Json& object, std::vector<std::string>& names) {
    if (!object.is_object()) return;
    if (const auto t = object.find("template"); t != object.end()) {
        if (t->is_string()) names.push_back(t->get<std::string>());
        return;
    }
    if (const auto kids = object.find("children"); kids != object.end() && kids->is_array())
        for (const Json& k : *kids) collectPlaced(k, names);
}

}  // namespace

// The templates a file places directly, in file order and with repeats. As FileParser looks each
// one up in the library, these have to be parsed before the file itself. Template names held in
// component fields are not included.
std::vector<std::string> placedTemplates(const Json& file) {
    std::vector<std::string> names;
    if (!file.is_object()) return names;
    // A template file: its root may not be a placement, so the search starts at the children.
    if (const auto o = file.find("object"); o != file.end() && o->is_object()) {
        if (const auto kids = o->find("children"); kids != o->end() && kids->is_array())
            for (const Json& k : *kids) collectPlaced(k, names);
    }
    // A scene file: its roots may be placements themselves, so the search includes them.
    if (const auto list = file.find("objects"); list != file.end() && list->is_array())
        for (const Json& k : *list) collectPlaced(k, names);
    return names;
}

SceneBuilder sceneBuilder(std::shared_ptr<const SceneFile> scene) {
    // The returned function shares ownership of the description, which the queued references point
    // into while it runs. Each call uses a new Builder, so the scene can be built again and again.
    return [scene = std::move(scene)](Runtime& runtime, Scene& target) {
        Builder builder(runtime, &target, scene->file);
        builder.roots(scene->objects);
        builder.resolve();
        // Problems are logged after the build and do not undo it; the objects made so far stay in
        // the scene.
        for (const std::string& p : builder.problems) runtime.log().write(p);
    };
}

}  // namespace sl
