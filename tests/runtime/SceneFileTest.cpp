/*
 * Exercises the JSON scene and template format from text to running objects. The validation tests
 * hand broken text to the parsers and compare the messages. The building tests turn a parsed scene
 * into a builder, run it in a World and look at the objects, references and log. The content tests
 * write a folder of files and load it whole. The parsing helpers register the test component types
 * before they parse and share one library of templates, built once. The probe's creation hook logs
 * its path, so the log doubles as the record of what was created and in which order.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/scene/Content.hpp"
#include "runtime/scene/SceneFile.hpp"
#include "runtime/store/MemorySettingsStore.hpp"
#include "runtime/ui/Button.hpp"

namespace sl {
namespace {

// ---- Test component types ----

// Holds one field of every kind; writes "onCreate PATH" to the log when created.
class SceneFileTestProbe : public Component {
public:
    // The JSON below gives this text as a component's "type", and override keys and expected
    // messages repeat it, so a rename has to reach all of those strings too.
    static constexpr std::string_view kTypeName = "SceneFileTestProbe";
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Sprite icon;
    glm::vec2 offset{0.0f};
    glm::vec3 axis{0.0f};
    glm::vec4 tint{0.0f};
    Ref<GameObject> target;
    Ref<SceneFileTestProbe> partner;
    // An element may be null in the file: it keeps its slot as an empty reference, so the indices
    // of the elements after it do not shift.
    std::vector<Ref<GameObject>> targets;
    std::vector<Ref<SceneFileTestProbe>> partners;
    std::vector<int> numbers;
    // Keeps only a template's name. The parser still checks it, so "nope" is an error at parse
    // time although nothing is instantiated from the field.
    TemplateRef spawn;

    // Has no effect of its own: it is an operation that a Button in the JSON can bind to.
    // "Explode" is the counterpart that no test type describes, used to make the button's own
    // check fail.
    void Poke() {}

    // Gives each field and operation the name by which files reach it. A key that is not in the
    // table is refused as an "unknown field", as the misspelt "speeed" shows, so a new field has
    // to be added here before any JSON can set it.
    static void describe(TypeTable<SceneFileTestProbe>& t) {
        t.field("flag", &SceneFileTestProbe::flag);
        t.field("count", &SceneFileTestProbe::count);
        t.field("speed", &SceneFileTestProbe::speed);
        t.field("label", &SceneFileTestProbe::label);
        t.field("icon", &SceneFileTestProbe::icon);
        t.field("offset", &SceneFileTestProbe::offset);
        t.field("axis", &SceneFileTestProbe::axis);
        t.field("tint", &SceneFileTestProbe::tint);
        t.field("target", &SceneFileTestProbe::target);
        t.field("partner", &SceneFileTestProbe::partner);
        t.field("targets", &SceneFileTestProbe::targets);
        t.field("partners", &SceneFileTestProbe::partners);
        t.field("numbers", &SceneFileTestProbe::numbers);
        t.field("spawn", &SceneFileTestProbe::spawn);
        t.operation("Poke", &SceneFileTestProbe::Poke);
    }

protected:
    // Several tests compare the whole log with an exact list of these lines, so a further log line
    // here would break them. The path is read when the hook runs, so it shows the name and parent
    // the object had by then.
    void onCreate() override { log().write("onCreate " + gameObject().path()); }
};

// A subtype: a reference to SceneFileTestProbe accepts it.
class SceneFileTestSpecialProbe : public SceneFileTestProbe {
public:
    // Inherits the creation hook, so an object holding this type logs its path as well: "onCreate
    // Root/Hidden/Deep" comes from here.
    static constexpr std::string_view kTypeName = "SceneFileTestSpecialProbe";
    static void describe(TypeTable<SceneFileTestSpecialProbe>& t) {
        t.field("count", &SceneFileTestProbe::count);
    }
};

// Has one required field each of reference, string and list kind, and one optional field. A broken
// case spoils one required field and fills the other two, so that its file still gives a single
// error.
class SceneFileTestNeedy : public Component {
public:
    static constexpr std::string_view kTypeName = "SceneFileTestNeedy";
    Ref<GameObject> needed;
    std::string title;
    std::vector<Ref<GameObject>> items;
    int spare = 0;

    static void describe(TypeTable<SceneFileTestNeedy>& t) {
        // A required field can fail in several ways, each with its own message: the key is absent,
        // the value is null or empty text, the list has no elements, or one element of the list is
        // null.
        t.field("needed", &SceneFileTestNeedy::needed, kRequired);
        t.field("title", &SceneFileTestNeedy::title, kRequired);
        t.field("items", &SceneFileTestNeedy::items, kRequired);
        t.field("spare", &SceneFileTestNeedy::spare);
    }
};

// Has to run before text naming these types is parsed. The helpers and several tests each call it,
// so it must stay harmless to repeat.
void registerTestTypes() {
    (void)typeOf<SceneFileTestProbe>();
    (void)typeOf<SceneFileTestSpecialProbe>();
    (void)typeOf<SceneFileTestNeedy>();
}

// ---- Helpers ----

// A root "Pair" whose probe points at its child "Right", whose probe points back.
constexpr const char* kPairTemplate = R"({"template": "pair", "object": {
    "name": "Pair", "tag": "Couple", "position": [1, 0, 0],
    "components": [{"type": "SceneFileTestProbe", "target": "Pair/Right", "count": 1,
                    "targets": ["Pair", "Pair/Right"]}],
    "children": [{"name": "Right",
                  "components": [{"type": "SceneFileTestProbe", "partner": "Pair", "count": 2}]}]}})";

// A button bound to its own root's probe.
constexpr const char* kButtonTemplate = R"({"template": "button", "object": {
    "name": "Press",
    "components": [{"type": "SceneFileTestProbe"},
                   {"type": "Button", "target": "Press", "operation": "Poke"}]}})";

// A tag with a probe whose count placements change.
constexpr const char* kTagTemplate = R"({"template": "tag", "object": {
    "name": "Tag", "position": [0, 5, 0],
    "components": [{"type": "SceneFileTestProbe", "count": 3, "label": "plain"}]}})";

// Places "tag" twice and "pair" once; the placements' references are paths of this template.
constexpr const char* kCardTemplate = R"({"template": "card", "object": {
    "name": "Card", "components": [{"type": "SceneFileTestProbe", "label": "card"}],
    "children": [
      {"template": "tag", "name": "Top", "overrides": {":SceneFileTestProbe.count": 10,
                                                      ":SceneFileTestProbe.target": "Card"}},
      {"template": "tag", "name": "Bottom", "position": [0, -5, 0]},
      {"template": "pair", "overrides": {"Right:SceneFileTestProbe.partner": "Card"}}]}})";

// Records a failure with EXPECT, since ASSERT can't be used in a function that returns a value,
// and then returns null. In a library a null entry stands for a template whose file failed, so a
// mistake in one of the texts above shows up here first.
std::shared_ptr<const TemplateFile> mustParseTemplate(const char* text, const char* file,
                                                      const TemplateLibrary& lib) {
    registerTestTypes();
    auto parsed = parseTemplateFile(text, file, lib);
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return parsed.ok() ? parsed.value() : nullptr;
}

// Built on the first call and shared from then on, so tests must treat it as read-only, which the
// const return type enforces.
const TemplateLibrary& library() {
    static const TemplateLibrary lib = [] {
        // "broken" is a known name with no template behind it, which is different from "nope", a
        // name the library does not hold at all.
        TemplateLibrary l{{"broken", nullptr}};
        // Each text is parsed against the entries made so far, so a template must come after those
        // it places: "card" needs "tag" and "pair". An assignment evaluates its right side first,
        // so a template's own name is not in the library while its text is parsed.
        l["pair"] = mustParseTemplate(kPairTemplate, "tests/pair.json", l);
        l["button"] = mustParseTemplate(kButtonTemplate, "tests/button.json", l);
        l["tag"] = mustParseTemplate(kTagTemplate, "tests/tag.json", l);
        l["card"] = mustParseTemplate(kCardTemplate, "tests/card.json", l);
        return l;
    }();
    return lib;
}

// The fixed file name is what the expected messages start with. Scenes called "Good" or "Cards"
// parse under it too: that a scene's name matches its file is checked when a content folder is
// loaded, not here.
Result<std::shared_ptr<const SceneFile>> parseScene(const std::string& text) {
    registerTestTypes();
    return parseSceneFile(text, "tests/Probe.json", library());
}

// Splits at each newline and keeps what follows the last one, even if it is empty. "a\nb" gives
// "a" and "b", text without a newline gives one element, and a trailing newline gives an extra
// empty one, so a check for exactly one line also rules out a trailing newline.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

// One runtime with captured services, running the scenes it is given.
struct World {
    // Must be declared before the device, which is constructed from it.
    CaptureLog log;
    MemorySettingsStore store;
    Random random;
    ManualWallClock clock;
    RecordingDevice device{log};
    SilentHost host;
    // Declared last and therefore destroyed first, while the services it was built over still
    // exist.
    std::unique_ptr<Runtime> runtime;

    // Launches and runs one frame, which is what loads the first scene of the catalogue. On return
    // its objects exist and the creation hooks of the active ones have run, so tests can look at
    // objects and log straight away.
    Runtime& start(SceneCatalogue catalogue) {
        runtime = std::make_unique<Runtime>(Services{log, store, random, clock, device, host},
                                            std::move(catalogue));
        runtime->launch();
        runtime->frame(0.02f);
        return *runtime;
    }
    // For paths that the test expects to exist. A test that asks whether an object exists at all
    // calls objectAtPath itself and compares with null.
    GameObject& at(std::string_view path) const {
        GameObject* o = runtime->objectAtPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class C>
    C& probe(std::string_view path) const {
        C* c = at(path).getComponent<C>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
};

// ---- Validation ----

struct BrokenCase {
    const char* name;
    // Two objects may stand here, separated by a comma, because the test adds the brackets around
    // the list. Cases about references between objects use that.
    const char* objects;  // the scene's "objects" list, without brackets
    // Each is expected in the one error line; "" where it does not apply.
    const char* object;
    // An empty text here or in the field below makes the test skip that check, for errors that
    // concern an object's own keys and not a component.
    const char* component;
    const char* field;
    const char* problem;
};

// Each case holds one mistake in an otherwise good scene and must give one line, which shows both
// that the mistake is found and that it sets off no further errors. The place is checked in parts:
// file and object at the start, then component, field and problem.
TEST(SceneFileTest, EachBrokenFileGivesOneErrorNamingFileObjectComponentAndField) {
    // The numbers sit just outside the ranges: 2147483648 is one more than the largest 32-bit int,
    // -2147483649 one less than the smallest, and 1e39 is beyond the largest float, about 3.4e38.
    // An object without a usable name is called by its index among its siblings, so the unnamed
    // first child of A is "A/#0" and a root named "A/B" is "#0".
    const std::vector<BrokenCase> cases{
        {"unknown type", R"({"name": "A", "components": [{"type": "NoSuchType"}]})", "A",
         "NoSuchType", "", "unknown type"},
        {"unknown field",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "speeed": 1}]})", "A",
         "SceneFileTestProbe", "speeed", "unknown field"},
        {"bool given a number",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "flag": 1}]})", "A",
         "SceneFileTestProbe", "flag", "expected true or false"},
        {"int given a fraction",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "count": 1.5}]})", "A",
         "SceneFileTestProbe", "count", "expected an int"},
        {"int past 32 bits",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "count": 2147483648}]})",
         "A", "SceneFileTestProbe", "count", "expected an int"},
        {"int below 32 bits",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "count": -2147483649}]})",
         "A", "SceneFileTestProbe", "count", "expected an int"},
        {"float given text",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "speed": "fast"}]})", "A",
         "SceneFileTestProbe", "speed", "expected a number"},
        {"float past float range",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "speed": 1e39}]})", "A",
         "SceneFileTestProbe", "speed", "expected a number"},
        {"string given a number",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "label": 5}]})", "A",
         "SceneFileTestProbe", "label", "expected a string"},
        {"asset given null",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "icon": null}]})", "A",
         "SceneFileTestProbe", "icon", "expected an asset name"},
        {"vector too short",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "axis": [1, 2]}]})", "A",
         "SceneFileTestProbe", "axis", "expected [x, y, z]"},
        {"vector with text",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "tint": [1, 2, "x", 4]}]})",
         "A", "SceneFileTestProbe", "tint", "expected [x, y, z, w]"},
        {"object reference given a number",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "target": 5}]})", "A",
         "SceneFileTestProbe", "target", "expected an object path or null"},
        {"list given a number",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "numbers": 3}]})", "A",
         "SceneFileTestProbe", "numbers", "expected a list"},
        {"list element of the wrong kind",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "numbers": [1, "two"]}]})",
         "A", "SceneFileTestProbe", "numbers[1]", "expected an int"},
        {"enabled given text",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "enabled": "yes"}]})", "A",
         "SceneFileTestProbe", "enabled", "expected true or false"},
        {"enum given another name",
         R"({"name": "A", "components": [{"type": "Text", "alignment": "middle"}]})", "A", "Text",
         "alignment", R"(expected one of "left", "center", "right", got "middle")"},
        {"enum name in another case",
         R"({"name": "A", "components": [{"type": "Animation", "wrapMode": "Loop"}]})", "A",
         "Animation", "wrapMode", R"(expected one of "once", "loop", "pingpong", got "Loop")"},
        {"enum given a number",
         R"({"name": "A", "components": [{"type": "MeshRenderer", "primitive": 2}]})", "A",
         "MeshRenderer", "primitive", "expected one of \"cube\", \"sphere\""},
        {"unknown key on an object", R"({"name": "A", "activ": false})", "A", "", "",
         "unknown key \"activ\""},
        {"name missing", R"({"name": "A", "children": [{"tag": "x"}]})", "A/#0", "", "",
         "\"name\" is missing"},
        {"name with a slash", R"({"name": "A/B"})", "#0", "", "", "must not contain '/'"},
        {"position of the wrong size", R"({"name": "A", "position": [1, 2]})", "A", "", "",
         "\"position\" must be [x, y, z]"},
        {"object reference to nothing",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "target": "A/Nope"}]})",
         "A", "SceneFileTestProbe", "target", "reference \"A/Nope\" resolves to nothing"},
        {"reference with an empty segment",
         R"({"name": "A", "children": [{"name": "B"}],
             "components": [{"type": "SceneFileTestProbe", "target": "A//B"}]})",
         "A", "SceneFileTestProbe", "target", "resolves to nothing"},
        {"list element referring to nothing",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "targets": ["A", "Nope"]}]})",
         "A", "SceneFileTestProbe", "targets[1]", "reference \"Nope\" resolves to nothing"},
        {"component reference to an object without that component",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "partner": "B"}]},
            {"name": "B", "components": [{"type": "Canvas"}]})",
         "A", "SceneFileTestProbe", "partner", "without a SceneFileTestProbe component"},
        {"list of component references with one element missing its component",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "partners": ["A", "B"]}]},
            {"name": "B"})",
         "A", "SceneFileTestProbe", "partners[1]", "without a SceneFileTestProbe component"},
        {"required reference not given",
         R"({"name": "A", "components": [{"type": "SceneFileTestNeedy", "title": "t", "items": ["A"]}]})",
         "A", "SceneFileTestNeedy", "needed", "required, but not given"},
        {"required reference null",
         R"({"name": "A", "components": [{"type": "SceneFileTestNeedy", "needed": null, "title": "t", "items": ["A"]}]})",
         "A", "SceneFileTestNeedy", "needed", "required, but left empty"},
        {"required string empty",
         R"({"name": "A", "components": [{"type": "SceneFileTestNeedy", "needed": "A", "title": "", "items": ["A"]}]})",
         "A", "SceneFileTestNeedy", "title", "required, but left empty"},
        {"required list empty",
         R"({"name": "A", "components": [{"type": "SceneFileTestNeedy", "needed": "A", "title": "t", "items": []}]})",
         "A", "SceneFileTestNeedy", "items", "required, but the list is empty"},
        {"required list with a null element",
         R"({"name": "A", "components": [{"type": "SceneFileTestNeedy", "needed": "A", "title": "t", "items": ["A", null]}]})",
         "A", "SceneFileTestNeedy", "items[1]", "required, but null"},
        {"template unknown", R"({"template": "nope", "name": "P"})", "P", "", "",
         "template \"nope\" unknown"},
        {"key a placement does not take", R"({"template": "pair", "name": "P", "components": []})",
         "P", "", "", "unknown key \"components\""},
        {"override key without a type", R"({"template": "pair", "name": "P",
             "overrides": {"Right.count": 1}})",
         "P", "", "", "override \"Right.count\" is malformed"},
        {"override key without a field", R"({"template": "pair", "name": "P",
             "overrides": {"Right:SceneFileTestProbe.": 1}})",
         "P", "", "", "is malformed"},
        {"override naming no object", R"({"template": "pair", "name": "P",
             "overrides": {"Left:SceneFileTestProbe.count": 1}})",
         "P", "", "", "template pair has no object \"Left\""},
        {"override naming no component", R"({"template": "pair", "name": "P",
             "overrides": {"Right:SceneFileTestNeedy.title": "x"}})",
         "P/Right", "SceneFileTestNeedy", "", "has no such component"},
        {"override naming no field", R"({"template": "pair", "name": "P",
             "overrides": {"Right:SceneFileTestProbe.nope": 1}})",
         "P/Right", "SceneFileTestProbe", "nope", "unknown field"},
        {"override of the wrong kind", R"({"template": "pair", "name": "P",
             "overrides": {"Right:SceneFileTestProbe.count": "x"}})",
         "P/Right", "SceneFileTestProbe", "count", "expected an int"},
        {"override reference to nothing", R"({"template": "pair", "name": "P",
             "overrides": {":SceneFileTestProbe.target": "Pair/Right"}})",
         "P", "SceneFileTestProbe", "target", "reference \"Pair/Right\" resolves to nothing"},
        {"override of an object key nobody has", R"({"template": "pair", "name": "P",
             "overrides": {"Right:activ": false}})",
         "P", "", "", "override \"Right:activ\" is malformed"},
        {"override of the root's own key", R"({"template": "pair", "name": "P",
             "overrides": {":active": false}})",
         "P", "", "", "give the placement's own \"active\" instead"},
        {"override of an object key of the wrong kind", R"({"template": "pair", "name": "P",
             "overrides": {"Right:position": [1, 2]}})",
         "P/Right", "", "",
         "\"position\" must be [x, y, z], got [1,2] (override \"Right:position\")"},
        {"override of enabled of the wrong kind", R"({"template": "pair", "name": "P",
             "overrides": {"Right:SceneFileTestProbe.enabled": "no"}})",
         "P/Right", "SceneFileTestProbe", "enabled", "expected true or false"},
        {"override into a nested placement naming no component", R"({"template": "card",
             "overrides": {"Top:Button.operation": "Poke"}})",
         "Card/Top", "Button", "", "template card has no such component there"},
        {"template field naming no template",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "spawn": "nope"}]})", "A",
         "SceneFileTestProbe", "spawn", "template \"nope\" unknown"},
        {"template field given a number",
         R"({"name": "A", "components": [{"type": "SceneFileTestProbe", "spawn": 3}]})", "A",
         "SceneFileTestProbe", "spawn", "expected a template name"},
        {"type's own check", R"({"name": "A", "components": [{"type": "SceneFileTestProbe"}]},
            {"name": "B", "components": [{"type": "Button", "target": "A", "operation": "Explode"}]})",
         "B", "Button", "", "has the operation Explode"},
        {"type's own check after an override", R"({"template": "button", "name": "P",
             "overrides": {":Button.operation": "Explode"}})",
         "P\" (template button)", "Button", "", "has the operation Explode"},
    };
    for (const BrokenCase& c : cases) {
        // The table runs in one loop, so without the trace a failure would not tell which case it
        // belongs to.
        SCOPED_TRACE(c.name);
        const auto parsed =
            parseScene(std::string(R"({"scene": "Probe", "objects": [)") + c.objects + "]}");
        ASSERT_FALSE(parsed.ok());
        const std::vector<std::string> errors = lines(parsed.error());
        // Checked before the first line is read below. The full text is printed on failure,
        // because the surplus errors tell what went wrong.
        ASSERT_EQ(errors.size(), 1u) << parsed.error();
        const std::string& e = errors[0];
        // The quote after the object's name is left out on purpose: a case may then carry what
        // follows the name, as in P" (template button), where the message adds the template that
        // was placed.
        EXPECT_THAT(e, testing::StartsWith("tests/Probe.json: object \"" + std::string(c.object)));
        if (*c.component) {
            EXPECT_THAT(e, testing::HasSubstr(std::string("component ") + c.component));
        }
        if (*c.field) {
            // The closing quote makes this an exact match of the field's name, so an error inside
            // a list must give the index too, as in "targets[1]".
            EXPECT_THAT(e, testing::HasSubstr("field \"" + std::string(c.field) + "\""));
        }
        EXPECT_THAT(e, testing::HasSubstr(c.problem));
    }
}

// One file holds five mistakes of different sorts: an unknown scene key, two bad values in the
// same component, a bad override and a dangling reference. All five must be reported, so the
// parser may not stop at the first one, and references must be checked even when values elsewhere
// are wrong.
TEST(SceneFileTest, ReportsEveryErrorOfAFileAndOverridesNameTheirKey) {
    const auto parsed = parseScene(R"({"scene": "Probe", "colour": 1, "objects": [
        {"name": "A", "components": [{"type": "SceneFileTestProbe", "flag": 2, "count": true}]},
        {"template": "pair", "name": "P", "overrides": {"Right:SceneFileTestProbe.speed": "x"}},
        {"name": "B", "components": [{"type": "SceneFileTestProbe", "target": "Nowhere"}]}]})");
    ASSERT_FALSE(parsed.ok());
    // The order of the errors is left open, but their number is not: a sixth line or a missing one
    // fails the match.
    EXPECT_THAT(lines(parsed.error()),
                testing::UnorderedElementsAre(
                    testing::HasSubstr("unknown key \"colour\""),
                    testing::HasSubstr("field \"flag\": expected true or false"),
                    testing::HasSubstr("field \"count\": expected an int"),
                    testing::HasSubstr("object \"P/Right\", component SceneFileTestProbe, field "
                                       "\"speed\" (override \"Right:SceneFileTestProbe.speed\")"),
                    testing::HasSubstr("reference \"Nowhere\" resolves to nothing")));
}

TEST(SceneFileTest, JsonErrorsNameFileAndPosition) {
    // The stray comma is on the second line of the text, so the position has to count newlines.
    // The column is not pinned down.
    const auto syntax = parseScene("{\"scene\": \"Probe\",\n  \"objects\": [,]}");
    ASSERT_FALSE(syntax.ok());
    EXPECT_THAT(syntax.error(),
                testing::StartsWith("tests/Probe.json: invalid JSON: line 2, column"));

    // Well-formed by JSON's grammar, but it leaves open which of the two names counts, so it is
    // refused.
    const auto twice = parseScene(R"({"scene": "Probe", "objects": [{"name": "A", "name": "B"}]})");
    ASSERT_FALSE(twice.ok());
    EXPECT_THAT(twice.error(), testing::HasSubstr("tests/Probe.json: key \"name\" is given twice"));

    // 1e400 is beyond even a double, whose largest value is about 1.8e308, so the JSON itself is
    // refused and no field is named. 1e39 in the table above does fit a double and fails later, as
    // the value of a float field.
    const auto overflow =
        parseScene(R"({"scene": "Probe", "objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
    ASSERT_FALSE(overflow.ok());
    EXPECT_THAT(overflow.error(), testing::StartsWith("tests/Probe.json: invalid JSON: "));
    EXPECT_THAT(overflow.error(), testing::HasSubstr("1e400"));

    // Valid JSON of the wrong shape: the message has no "invalid JSON" in it.
    const auto notObject = parseScene("[1, 2]");
    ASSERT_FALSE(notObject.ok());
    EXPECT_THAT(notObject.error(), testing::StartsWith("tests/Probe.json: must be a JSON object"));
}

// A chain of `levels` objects, each the only child of the one before.
std::string nestedObjects(int levels) {
    // The scene's object and its "objects" list are two levels of nesting, and each object adds
    // two more, so the text nests 2 + 2 * levels deep.
    std::string text = R"({"scene": "Probe", "objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
    // Closes the innermost "children" list and object first. That list is empty, so the last
    // object is a leaf.
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

// The limit counts open brackets of both kinds. The table goes past it by one object level, by
// far, inside a single field and after a text full of brackets, and each time the refusal must be
// the one message about depth, not an error from a later step.
TEST(SceneFileTest, NestingPastTheLimitIsRefusedBeforeParsing) {
    // Each object level is an object and its "children" list: 127 levels stay within the
    // limit and build.
    const auto deepest = parseScene(nestedObjects((kMaxJsonDepth - 2) / 2));
    EXPECT_TRUE(deepest.ok()) << deepest.error();

    struct Case {
        const char* name;
        std::string text;
    };
    // Balanced, so that its depth is all that is wrong with it.
    const std::string deepValue = std::string(10000, '[') + std::string(10000, ']');
    const std::vector<Case> cases{
        {"one level past the limit", nestedObjects((kMaxJsonDepth - 2) / 2 + 1)},
        {"ten thousand levels of objects", nestedObjects(10000)},
        {"a deep value in a field",
         R"({"scene": "Probe", "objects": [{"name": "A", "components": [)"
         R"({"type": "SceneFileTestProbe", "numbers": )" +
             deepValue + "}]}]}"},
        {"brackets inside a text do not count",
         R"({"scene": "Probe", "objects": [{"name": "A", "tag": ")" + std::string(300, '[') +
             R"("}], "extra": )" + deepValue + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseScene(c.text);
        ASSERT_FALSE(parsed.ok());
        // The pattern has to match the whole message, so no second error may follow it.
        EXPECT_THAT(parsed.error(), testing::MatchesRegex("tests/Probe.json: invalid JSON: line 1, "
                                                          "column [0-9]+: arrays and objects nest "
                                                          "deeper than 256 levels"));
    }
    // The column points at the first bracket past the limit.
    const auto text = parseScene(cases[3].text);
    ASSERT_FALSE(text.ok());
    const std::string tagged = R"({"scene": "Probe", "objects": [{"name": "A", "tag": ")";
    // After the opening text come 300 brackets inside the tag, then 14 characters up to the value,
    // so its first bracket is in column tagged.size() + 300 + 15. The scene's object is level 1
    // and that bracket level 2, so level 257 is reached 255 brackets later. With 53 characters of
    // opening text that is column 623. Had the brackets in the tag counted, the column would be
    // smaller.
    EXPECT_THAT(text.error(), testing::HasSubstr(fmt::format(
                                  "column {}", tagged.size() + 300 + 15 + kMaxJsonDepth - 1)));
}

// A message quotes the value it refuses, and a file can hold a value of any length. The values
// here are a text of 100,000 characters for an int and a list of 20,001 numbers for a field that
// takes three.
TEST(SceneFileTest, LongValuesAreShownShortInMessages) {
    const std::string longText(100000, 'x');
    std::string wide = "[1";
    for (int i = 0; i < 20000; ++i) wide += ", 1";
    wide += "]";
    const auto parsed = parseScene(R"({"scene": "Probe", "objects": [{"name": "A", "components": [)"
                                   R"({"type": "SceneFileTestProbe", "count": ")" +
                                   longText + R"(", "axis": )" + wide + "}]}]}");
    ASSERT_FALSE(parsed.ok());
    for (const std::string& line : lines(parsed.error())) {
        // Only the start of the line is printed on failure, since the line being too long is the
        // very thing that failed.
        EXPECT_LT(line.size(), 200u) << line.substr(0, 200);
        EXPECT_THAT(line, testing::HasSubstr("..."));
    }
    // The parser's own message quotes what it last read: a long token is cut short too.
    const auto unterminated = parseScene(R"({"scene": ")" + longText);
    ASSERT_FALSE(unterminated.ok());
    EXPECT_THAT(unterminated.error(),
                testing::StartsWith("tests/Probe.json: invalid JSON: line 1"));
    // The text ends inside a string that is never closed, so this error comes from the JSON step
    // and not from a field check. The bound is looser than the one above.
    EXPECT_LT(unterminated.error().size(), 300u);
}

// Errors in a template must name the template's own file, not the scene that might place it. Each
// case is one mistake and gives one line.
TEST(SceneFileTest, BrokenTemplateFilesNameTheTemplateFile) {
    struct Case {
        const char* name;
        const char* text;
        const char* problem;
    };
    // References in a template resolve only within the template: "Canvas" may well exist in a
    // scene, but it is refused here. The same holds for the references in an override that the
    // template writes for a template it places. A placement without a name goes by its template's
    // root, hence "Root/Tag", or by its index if the template is unknown, hence "Root/#0".
    const std::vector<Case> cases{
        {"reference outside the template",
         R"({"template": "t", "object": {"name": "Root", "components": [
             {"type": "SceneFileTestProbe", "target": "Canvas"}]}})",
         "object \"Root\", component SceneFileTestProbe, field \"target\": reference \"Canvas\" "
         "resolves to nothing"},
        {"template placing an unknown template",
         R"({"template": "t", "object": {"name": "Root", "children": [{"template": "nope"}]}})",
         "object \"Root/#0\": template \"nope\" unknown"},
        {"placement's reference outside the placing template",
         R"({"template": "t", "object": {"name": "Root", "children": [{"template": "tag",
             "overrides": {":SceneFileTestProbe.target": "Canvas"}}]}})",
         "object \"Root/Tag\", component SceneFileTestProbe, field \"target\" (override "
         "\":SceneFileTestProbe.target\"): reference \"Canvas\" resolves to nothing"},
        {"nested type's own check after an override",
         R"({"template": "t", "object": {"name": "Root", "children": [{"template": "button",
             "overrides": {":Button.operation": "Explode"}}]}})",
         "object \"Root/Press\" (template button), component Button: no component of "},
        {"root given as a placement", R"({"template": "t", "object": {"template": "tag"}})",
         "\"object\" must be an object of its own"},
        {"type's own check",
         R"({"template": "t", "object": {"name": "Root", "components": [
             {"type": "Button", "operation": "Poke"}]}})",
         "object \"Root\", component Button: operation \"Poke\" is bound without a target"},
        {"object missing", R"({"template": "t"})", "\"object\" is missing"},
        {"unknown key", R"({"template": "t", "object": {"name": "Root"}, "extra": 1})",
         "unknown key \"extra\""},
    };
    registerTestTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The templates that the cases place come from the shared library. The parsed text itself
        // is not added to it, so the cases can all use the name "t".
        const auto parsed = parseTemplateFile(c.text, "tests/t.json", library());
        ASSERT_FALSE(parsed.ok());
        ASSERT_EQ(lines(parsed.error()).size(), 1u) << parsed.error();
        EXPECT_THAT(parsed.error(), testing::StartsWith("tests/t.json: "));
        EXPECT_THAT(parsed.error(), testing::HasSubstr(c.problem));
    }
}

// The library holds "broken" as null. What the template would have contained is unknown, so
// neither the override of "X:Y.z" nor the reference to "P/Inside" can be judged. Reporting them
// would bury the one real error, the one in the template's file, under errors that follow from it.
TEST(SceneFileTest, PlacementOfATemplateWhoseFileFailedAddsNoErrors) {
    const auto parsed = parseScene(R"({"scene": "Probe", "objects": [
        {"template": "broken", "name": "P", "overrides": {"X:Y.z": 1}},
        {"name": "A", "components": [{"type": "SceneFileTestProbe", "target": "P/Inside"}]}]})");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
}

// ---- Building ----

constexpr const char* kGoodScene = R"({"scene": "Good", "objects": [
    {"name": "Root", "tag": "Player", "position": [1, 2, 3], "rotation": [90, 90, 0],
     "scale": [2, 2, 2],
     "components": [{"type": "SceneFileTestProbe", "flag": true, "count": -7, "speed": 2,
                     "label": "hi", "icon": "star", "offset": [1, 2], "axis": [1, 2, 3],
                     "tint": [0.5, 0.25, 0, 1], "numbers": [4, 5],
                     "target": "Root/Hidden", "partner": "Root/Hidden/Deep",
                     "targets": ["Other", null, "Root/Hidden/Deep"],
                     "partners": ["Other", "Root/Hidden/Deep"]}],
     "children": [
       {"name": "Hidden", "active": false,
        "components": [{"type": "SceneFileTestProbe", "enabled": false}],
        "children": [{"name": "Deep", "components": [{"type": "SceneFileTestSpecialProbe"}]}]}]},
    {"name": "Other", "components": [{"type": "SceneFileTestProbe", "partner": "Root"}]},
    {"template": "pair", "name": "Pair A"},
    {"template": "pair", "name": "Pair B", "tag": "Single", "position": [0, 0, 9],
     "overrides": {"Right:SceneFileTestProbe.count": 42, ":SceneFileTestProbe.target": "Other"}}]})";

// Parses the scene anew for each caller. If that fails, the failure is recorded and the catalogue
// comes back empty.
SceneCatalogue goodCatalogue() {
    const auto parsed = parseScene(kGoodScene);
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    SceneCatalogue catalogue;
    // The builder is a function that the runtime calls with itself and the scene to fill, just as
    // it calls the lambdas that other tests add.
    if (parsed.ok()) catalogue.add("Good", sceneBuilder(parsed.value()));
    return catalogue;
}

// Reads back each kind of value from one scene. Root refers to Other, which comes later in the
// file, and Other refers back to Root, so references can only be resolved once the whole file is
// known.
TEST(SceneFileTest, GoodFileBuildsWithValuesTransformsAndReferencesWired) {
    World w;
    w.start(goodCatalogue());
    // Also shows that building and creating logged no complaint, since any other line would fail
    // the match.
    ASSERT_THAT(w.log.lines(), testing::Each(testing::StartsWith("onCreate ")));

    GameObject& root = w.at("Root");
    EXPECT_EQ(root.tag(), "Player");
    EXPECT_EQ(root.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(root.transform().localScale(), glm::vec3(2, 2, 2));
    // Yaw, then pitch about the turned X axis: forward ends up pointing down.
    const glm::vec3 forward = root.transform().localRotation() * glm::vec3(0, 0, 1);
    // The rotation is 90 degrees of pitch and of yaw. Pitch takes (0, 0, 1) to (0, -1, 0), which
    // lies on the yaw axis and stays put. With the order swapped, yaw would give (1, 0, 0), which
    // pitch then leaves alone, so x tells the two orders apart. The comparison is approximate
    // because the angles go through sines and cosines.
    EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.y, -1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);

    const auto& p = w.probe<SceneFileTestProbe>("Root");
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -7);
    // The file gives a whole number, 2, for this float field. Int fields are stricter and refuse a
    // fraction.
    EXPECT_EQ(p.speed, 2.0f);
    EXPECT_EQ(p.label, "hi");
    EXPECT_EQ(p.icon.name, "star");
    EXPECT_EQ(p.offset, glm::vec2(1, 2));
    EXPECT_EQ(p.axis, glm::vec3(1, 2, 3));
    EXPECT_EQ(p.tint, glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    EXPECT_EQ(p.numbers, (std::vector<int>{4, 5}));

    GameObject& hidden = w.at("Root/Hidden");
    GameObject& deep = w.at("Root/Hidden/Deep");
    GameObject& other = w.at("Other");
    // A reference may point at an object that is switched off, here one in the holder's own
    // subtree.
    EXPECT_EQ(p.target.get(), &hidden);
    // A component reference takes a subtype of the field's type.
    EXPECT_EQ(p.partner.get(), deep.getComponent<SceneFileTestSpecialProbe>());
    // Stops the test if the size is wrong, since the lines below index into the list.
    ASSERT_EQ(p.targets.size(), 3u);
    EXPECT_EQ(p.targets[0].get(), &other);
    // The null from the middle of the list.
    EXPECT_FALSE(p.targets[1]);
    EXPECT_EQ(p.targets[2].get(), &deep);
    ASSERT_EQ(p.partners.size(), 2u);
    EXPECT_EQ(p.partners[0].get(), other.getComponent<SceneFileTestProbe>());
    EXPECT_EQ(p.partners[1].get(), deep.getComponent<SceneFileTestSpecialProbe>());
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Other").partner.get(), &p);

    // Inactive objects stay inactive, and so does everything under them.
    EXPECT_FALSE(hidden.activeSelf());
    // An object has its own switch and an effective state, which also depends on its ancestors.
    // Hidden is off by its own switch. Deep was not switched off itself, but it is inactive
    // because Hidden is.
    EXPECT_FALSE(hidden.activeInHierarchy());
    EXPECT_TRUE(deep.activeSelf());
    EXPECT_FALSE(deep.activeInHierarchy());
    // The component's switch is separate from its object's, and the file sets each with a key of
    // its own.
    EXPECT_FALSE(hidden.getComponent<SceneFileTestProbe>()->enabled());
    EXPECT_TRUE(root.activeInHierarchy());
}

// Both copies come from the same parsed template, so a reference or value shared between them
// would show here. Pair A is placed as it is, while Pair B changes root keys, a value in its child
// and a reference.
TEST(SceneFileTest, TemplatePlacedTwiceGivesIndependentCopiesReferringInsideThemselves) {
    World w;
    w.start(goodCatalogue());
    GameObject& a = w.at("Pair A");
    GameObject& aRight = w.at("Pair A/Right");
    GameObject& b = w.at("Pair B");
    GameObject& bRight = w.at("Pair B/Right");
    auto& aProbe = w.probe<SceneFileTestProbe>("Pair A");
    auto& aRightProbe = w.probe<SceneFileTestProbe>("Pair A/Right");
    auto& bProbe = w.probe<SceneFileTestProbe>("Pair B");
    auto& bRightProbe = w.probe<SceneFileTestProbe>("Pair B/Right");

    // Root keys: the template's own unless the placement gives them.
    EXPECT_EQ(a.tag(), "Couple");
    EXPECT_EQ(a.transform().localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(b.tag(), "Single");
    EXPECT_EQ(b.transform().localPosition(), glm::vec3(0, 0, 9));

    // The template says "Pair/Right", but this copy's root is called "Pair A". References follow
    // the copied objects, not the names, so renaming a placement does not break them.
    EXPECT_EQ(aProbe.target.get(), &aRight);
    EXPECT_EQ(aRightProbe.partner.get(), &aProbe);
    ASSERT_EQ(aProbe.targets.size(), 2u);
    EXPECT_EQ(aProbe.targets[0].get(), &a);
    EXPECT_EQ(aProbe.targets[1].get(), &aRight);
    EXPECT_EQ(bRightProbe.partner.get(), &bProbe);
    // Pair B overrides "target" but not "targets", so the list must still point into its own copy.
    ASSERT_EQ(bProbe.targets.size(), 2u);
    EXPECT_EQ(bProbe.targets[0].get(), &b);
    EXPECT_EQ(bProbe.targets[1].get(), &bRight);

    // Overrides reach only their copy; a reference in one is a scene path.
    EXPECT_EQ(aRightProbe.count, 2);
    // The part of the key before the colon is a path below the placed root, here "Right". For the
    // root itself that part is empty, as in ":SceneFileTestProbe.target".
    EXPECT_EQ(bRightProbe.count, 42);
    EXPECT_EQ(bProbe.target.get(), &w.at("Other"));
    // The overrides of Pair B did not give a count for the root, so both roots keep the template's
    // 1.
    EXPECT_EQ(aProbe.count, 1);
    EXPECT_EQ(bProbe.count, 1);
}

// Values come from three layers: the inner template, the card's overrides for it and the scene's
// overrides for the card. Plain shows the first two layers, Changed adds the third. For the count
// of Top the layers give 3, then 10, then 11, and the outermost one wins.
TEST(SceneFileTest, NestedTemplatesTakeOverridesAtEveryLevel) {
    const auto parsed = parseScene(R"({"scene": "Cards", "objects": [
        {"name": "Other"},
        {"template": "card", "name": "Plain"},
        {"template": "card", "name": "Changed", "overrides": {
            "Top:SceneFileTestProbe.count": 11, "Bottom:SceneFileTestProbe.target": "Other",
            "Bottom:active": false, "Top:position": [1, 2, 3],
            "Pair/Right:SceneFileTestProbe.enabled": false, ":SceneFileTestProbe.spawn": "tag"}}]})");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    SceneCatalogue catalogue;
    catalogue.add("Cards", sceneBuilder(parsed.value()));
    World w;
    w.start(std::move(catalogue));

    // The card's own placements, with their overrides (references into the card's copy).
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Plain/Top").count, 10);
    // The card wrote this reference as "Card", its own root, which in this copy goes by the name
    // Plain.
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Plain/Top").target.get(), &w.at("Plain"));
    // The card gives Bottom no count, so the inner template's own value shows through.
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Plain/Bottom").count, 3);
    EXPECT_EQ(w.at("Plain/Bottom").transform().localPosition(), glm::vec3(0, -5, 0));
    // The card moves Bottom only, so Top stays where the inner template puts its root.
    EXPECT_EQ(w.at("Plain/Top").transform().localPosition(), glm::vec3(0, 5, 0));
    // The pair template points this reference at its own root. The card's override redirects it to
    // the card, while the pair's other references stay inside the pair, as the next check shows.
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Plain/Pair/Right").partner.get(),
              &w.probe<SceneFileTestProbe>("Plain"));
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Plain/Pair").target.get(), &w.at("Plain/Pair/Right"));
    EXPECT_TRUE(w.at("Plain/Bottom").activeInHierarchy());
    EXPECT_TRUE(w.probe<SceneFileTestProbe>("Plain/Pair/Right").enabled());

    // The scene's placement reaches into the nested copies and wins over the card's values.
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Changed/Top").count, 11);
    EXPECT_EQ(w.at("Changed/Top").transform().localPosition(), glm::vec3(1, 2, 3));
    // A reference in an override is read in the file that writes it. The scene writes this one, so
    // it is a path in the scene and can reach outside the card.
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Changed/Bottom").target.get(), &w.at("Other"));
    EXPECT_FALSE(w.at("Changed/Bottom").activeSelf());
    EXPECT_FALSE(w.probe<SceneFileTestProbe>("Changed/Pair/Right").enabled());
    // No copy of "tag" is made for this field: it carries the name for a later instantiate call.
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Changed").spawn.name, "tag");
    // Switched off by an override before anything ran: it was never created.
    EXPECT_FALSE(w.log.contains("onCreate Changed/Bottom"));
    // The same object in the copy without that override, so the check above can't pass merely
    // because the path is misspelt.
    EXPECT_TRUE(w.log.contains("onCreate Plain/Bottom"));
}

// Goes from the parsed library to copies made while a scene is running, with no scene file
// involved. The copies must be wired the same way as those a scene places.
TEST(SceneFileTest, TemplatesInstantiateAtRunTimeWithTheirNestingAndOverrides) {
    SceneCatalogue catalogue;
    // The only object of the scene. It holds no probe, so creating it writes nothing of its own to
    // the log, and it later serves as a parent.
    catalogue.add("Empty", [](Runtime& r, Scene&) { r.createObject("Holder"); });
    World w;
    Runtime& r = w.start(std::move(catalogue));
    TemplateCatalogue templates;
    // Leaves out the null entry "broken", which has no template to instantiate.
    for (const auto& [name, t] : library())
        if (t) templates.emplace(name, t);
    r.setTemplates(std::move(templates));
    // The log is compared as a whole below, so it must hold only what instantiate causes.
    w.log.clear();

    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GameObject* card = r.instantiate(TemplateRef{"card"}, glm::vec3(4, 5, 6), turn);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->parent(), nullptr);
    // A copy made without a parent becomes a root object of the active scene.
    EXPECT_EQ(card->scene(), r.activeScene());
    EXPECT_EQ(card->transform().localPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(card->transform().localRotation(), turn);
    // Every object was complete, its references wired, before the first hook ran.
    EXPECT_THAT(w.log.lines(),
                testing::ElementsAre("onCreate Card", "onCreate Card/Top", "onCreate Card/Bottom",
                                     "onCreate Card/Pair", "onCreate Card/Pair/Right"));
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Card/Top").count, 10);
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Card/Top").target.get(), card);
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Card/Pair/Right").partner.get(),
              card->getComponent<SceneFileTestProbe>());

    // A second copy, under a parent, is independent of the first.
    GameObject& holder = w.at("Holder");
    // This overload takes the template itself and returns a reference, since there is no name left
    // to look up. The one above takes a name and returns a pointer, which is null if the name is
    // unknown. The glm::quat constructor takes w first, so (1, 0, 0, 0) is no rotation.
    GameObject& second = r.instantiate(*r.findTemplate("card"), glm::vec3(0), glm::quat(1, 0, 0, 0),
                                       glm::vec3(1), &holder);
    EXPECT_EQ(second.parent(), &holder);
    // The copy's reference must lead to the second card, although the first one also has the name
    // Card.
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Holder/Card/Top").target.get(), &second);

    w.log.clear();
    // A name that is not found is no fatal error: the call returns null, logs one line and creates
    // nothing.
    EXPECT_EQ(r.instantiate(TemplateRef{"nope"}, glm::vec3(0)), nullptr);
    EXPECT_EQ(r.instantiate(TemplateRef{}, glm::vec3(0)), nullptr);
    EXPECT_THAT(w.log.lines(),
                testing::ElementsAre("No template \"nope\" in the content: nothing instantiated",
                                     "No template \"\" in the content: nothing instantiated"));
}

// A template "tallN" whose tree is `levels` deep.
std::string tallTemplate(const std::string& name, int levels) {
    std::string text = R"({"template": ")" + name + R"(", "object": )";
    // Both loops start at 1 because the innermost object, which has no "children" list, is a level
    // too: 100 levels are 99 wrappers and one leaf.
    for (int i = 1; i < levels; ++i) text += R"({"name": "L", "children": [)";
    text += R"({"name": "L"})";
    for (int i = 1; i < levels; ++i) text += "]}";
    return text + "}";
}

// The nesting limit of the JSON bounds one file at a time, but placements let templates add up to
// a deeper tree than any single file could hold. Each parsed template therefore knows its height,
// and a placement is refused if its level and that height go past the limit for objects.
TEST(SceneFileTest, APlacementMayNotBuildPastTheDepthLimit) {
    registerTestTypes();
    TemplateLibrary lib;
    lib["tall"] = mustParseTemplate(tallTemplate("tall", 100).c_str(), "tests/tall.json", lib);
    ASSERT_NE(lib["tall"], nullptr);
    EXPECT_EQ(lib["tall"]->height, 100);
    // Templates stacked on templates add up.
    const std::string stacked = R"({"template": "stacked", "object": {"name": "S", "children": [
        {"name": "A", "children": [{"template": "tall"}]}]}})";
    lib["stacked"] = mustParseTemplate(stacked.c_str(), "tests/stacked.json", lib);
    ASSERT_NE(lib["stacked"], nullptr);
    // The levels are S, then A, then the 100 of the placed template.
    EXPECT_EQ(lib["stacked"]->height, 102);

    // Parses a scene that places the named template at the given level, where level 1 is a root of
    // the scene. The placement is itself that level, so it is wrapped in one object fewer.
    const auto at = [&](int level, const char* name) {
        std::string text = R"({"scene": "Deep", "objects": [)";
        for (int i = 1; i < level; ++i) text += R"({"name": "N", "children": [)";
        text += std::string(R"({"template": ")") + name + R"("})";
        for (int i = 1; i < level; ++i) text += "]}";
        return parseSceneFile(text + "]}", "tests/Deep.json", lib);
    };
    // With a limit of 128 this is level 27: 26 wrappers and 102 levels of template make exactly
    // 128. One level further down makes 129 and is refused.
    EXPECT_TRUE(at(kMaxObjectDepth - 101, "stacked").ok());
    const auto deep = at(kMaxObjectDepth - 100, "stacked");
    ASSERT_FALSE(deep.ok());
    EXPECT_THAT(deep.error(), testing::EndsWith(": template stacked builds 129 levels here, past "
                                                "the limit of 128"));
}

// Wraps the real builder to take a copy of the log at the moment it returns. If hooks ran while
// objects were still being added, they could see references that are not wired yet.
TEST(SceneFileTest, NoHookRunsWhileBuildingAndCreationFollowsLoadOrder) {
    const auto parsed = parseScene(kGoodScene);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    World w;
    // If the builder were never called, this line would stay and fail the check for emptiness,
    // which an empty start value would pass.
    std::vector<std::string> linesAtReturn{"(builder not called)"};
    SceneCatalogue catalogue;
    // The lambda holds its own copy of the builder and refers to the test's locals for the rest.
    // It runs inside start below, while those are still alive.
    catalogue.add("Good", [&, build = sceneBuilder(parsed.value())](Runtime& r, Scene& s) {
        build(r, s);
        linesAtReturn = w.log.lines();
    });
    w.start(std::move(catalogue));
    EXPECT_THAT(linesAtReturn, testing::IsEmpty());
    // Root/Hidden and what is under it are switched off: not created yet.
    EXPECT_THAT(w.log.lines(), testing::ElementsAre("onCreate Root", "onCreate Other",
                                                    "onCreate Pair A", "onCreate Pair A/Right",
                                                    "onCreate Pair B", "onCreate Pair B/Right"));
    // Creation comes with the first activation, for a disabled component too.
    w.log.clear();
    w.at("Root/Hidden").setActive(true);
    EXPECT_THAT(w.log.lines(),
                testing::ElementsAre("onCreate Root/Hidden", "onCreate Root/Hidden/Deep"));
}

// ---- Content folder ----

class ContentTest : public testing::Test {
protected:
    // Makes the two subfolders but no files, so each test starts from an empty content folder.
    void SetUp() override {
        registerTestTypes();
        // A folder of its own, so builds running their tests at once never share one.
        std::string pattern =
            (std::filesystem::path(testing::TempDir()) / "scene-file-test-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and
        // only after the call does the string hold the real folder name that the next line uses.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
        dir_ = std::filesystem::path(pattern) / "content";
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
    }
    // The content folder sits one level below the temporary one, so the parent is what has to be
    // removed.
    void TearDown() override { std::filesystem::remove_all(dir_.parent_path()); }

    // Replaces a file that is already there, which tests use to load a folder again after a
    // change. The stream is a temporary and closes at the end of the statement, so the text is on
    // disk before the next line. Binary mode writes the bytes as given.
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }
    // Spells a path the way error messages do, normalized and with forward slashes, because tests
    // compare whole messages.
    std::string file(const std::string& relative) const {
        return (dir_ / relative).lexically_normal().generic_string();
    }

    std::filesystem::path dir_;
};

// The build lists Second before First, against the alphabet, so an order taken from the folder
// would show. The template comes from a file this time, not from the shared library.
TEST_F(ContentTest, LoadsTheBuildInOrderWithTemplatesAndSettings) {
    write("scenes/build.json", R"({"scenes": ["Second", "First"]})");
    write("scenes/First.json", R"({"scene": "First", "objects": [{"template": "pair"}]})");
    write("scenes/Second.json", R"({"scene": "Second", "objects": [{"name": "Solo"}]})");
    write("templates/pair.json", kPairTemplate);
    write("settings.json", R"({"privacyUrl": "https://example.org/privacy"})");

    auto loaded = loadContent(dir_);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    Content& content = loaded.value();
    EXPECT_EQ(content.settings.at("privacyUrl"), "https://example.org/privacy");
    ASSERT_EQ(content.catalogue.size(), 2u);
    EXPECT_EQ(content.catalogue.at(0)->name, "Second");
    EXPECT_EQ(content.catalogue.indexOf("First"), 1);

    World w;
    // The catalogue is moved out of the loaded content, which is why the result above is not
    // const.
    Runtime& r = w.start(std::move(content.catalogue));
    EXPECT_NE(r.objectAtPath("Solo"), nullptr);
    // The load takes effect in the next frame, so a frame has to run before the new scene's
    // objects can be looked up.
    r.loadScene("First");
    r.frame(0.02f);
    ASSERT_NE(r.objectAtPath("Pair/Right"), nullptr);
    EXPECT_EQ(w.probe<SceneFileTestProbe>("Pair").target.get(), r.objectAtPath("Pair/Right"));
}

// Loading goes on after a broken file, so one run lists the problems of them all. Seven lines are
// expected, and a message that appears twice or follows from another one fails the match.
TEST_F(ContentTest, ReportsTheProblemsOfEveryFileOnePerLine) {
    // Menu is listed twice, Missing has no file and "../x" is a path, not a name. That last entry
    // is reported as scene 3, since entries are counted from 0.
    write("scenes/build.json", R"({"scenes": ["Menu", "Missing", "Menu", "../x"]})");
    // The scene inside calls itself Main, so it does not match its file name. named.json below
    // does the same for templates.
    write("scenes/Menu.json", R"({"scene": "Main", "objects": []})");
    write("templates/soldier.json", R"({"template": "soldier", "object": {"name": "S",
        "components": [{"type": "SceneFileTestProbe", "count": "many"}]}})");
    write("templates/named.json", R"({"template": "other", "object": {"name": "N"}})");
    write("settings.json", R"({"rateUrl": 5})");

    const auto loaded = loadContent(dir_);
    ASSERT_FALSE(loaded.ok());
    EXPECT_THAT(
        lines(loaded.error()),
        testing::UnorderedElementsAre(
            file("templates/soldier.json") +
                ": object \"S\", component SceneFileTestProbe, field \"count\": expected an int "
                "(a whole number in 32-bit range), got \"many\"",
            file("templates/named.json") +
                ": \"template\" is \"other\", but the file is named.json",
            file("scenes/build.json") + ": scene \"Menu\" is listed twice",
            testing::StartsWith(file("scenes/build.json") + ": scene 3 must be a scene name"),
            file("scenes/Missing.json") + ": does not exist",
            file("scenes/Menu.json") + ": \"scene\" is \"Main\", but the file is Menu.json",
            file("settings.json") + ": \"rateUrl\" must be a string, got 5"));
}

// Draft.json is not in the build list. Loading ignores it and succeeds, while validation reads it
// and finds the misspelt key, so a draft can't break a running build but does not go unnoticed
// either.
TEST_F(ContentTest, ValidationAlsoChecksSceneFilesOutsideTheBuild) {
    write("scenes/build.json", R"({"scenes": ["Menu"]})");
    // A scene may leave out "objects" and is then empty. settings.json is missing here as well,
    // which is no error.
    write("scenes/Menu.json", R"({"scene": "Menu"})");
    write("scenes/Draft.json", R"({"scene": "Draft", "objects": [{"name": "D", "spin": 1}]})");

    EXPECT_TRUE(loadContent(dir_).ok());
    const Status status = validateContent(dir_);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), file("scenes/Draft.json") +
                                  ": object \"D\": unknown key \"spin\" (an object takes name, "
                                  "tag, active, position, rotation, scale, components, children)");
}

// The limits on nesting and on quoted values hold for the build list and the settings too, not
// just for scenes.
TEST_F(ContentTest, DeepOrLongValuesInTheBuildAndSettingsGiveShortErrors) {
    write("scenes/build.json",
          R"({"scenes": ["Menu", )" + std::string(10000, '[') + std::string(10000, ']') + "]}");
    write("scenes/Menu.json", R"({"scene": "Menu"})");
    write("settings.json", R"({"rateUrl": [")" + std::string(100000, 'x') + R"("]})");

    const auto loaded = loadContent(dir_);
    ASSERT_FALSE(loaded.ok());
    // The build text has 20 characters before the deep value, which starts in column 21 at level
    // 3, inside the file's object and the "scenes" list. Level 257 is 254 brackets further on, in
    // column 275.
    EXPECT_THAT(lines(loaded.error()),
                testing::UnorderedElementsAre(
                    file("scenes/build.json") +
                        ": invalid JSON: line 1, column 275: arrays and objects nest deeper than "
                        "256 levels",
                    testing::AllOf(testing::StartsWith(file("settings.json") +
                                                       ": \"rateUrl\" must be a string, got [\"xx"),
                                   testing::EndsWith("..."), testing::SizeIs(testing::Lt(200u)))));
}

// Loads a chain of templates whose alphabetical order is the wrong order to parse them in, then
// closes the chain into a circle by rewriting its last link.
TEST_F(ContentTest, TemplatesLoadAfterTheTemplatesTheyPlaceAndNeverInACircle) {
    write("scenes/build.json", R"({"scenes": ["Menu"]})");
    write("scenes/Menu.json", R"({"scene": "Menu", "objects": [{"template": "a"}]})");
    // "a" sorts first but places "b", which places "pair".
    write("templates/a.json", R"({"template": "a", "object": {"name": "A", "children": [
        {"template": "b", "overrides": {"Pair/Right:SceneFileTestProbe.count": 5}}]}})");
    write("templates/b.json",
          R"({"template": "b", "object": {"name": "B", "children": [{"template": "pair"}]}})");
    write("templates/pair.json", kPairTemplate);

    auto loaded = loadContent(dir_);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded.value().templates.size(), 3u);
    World w;
    w.start(std::move(loaded.value().catalogue));
    // The override written in "a" passes through "b" into the pair that "b" places and replaces
    // the 2 of the pair's own file.
    EXPECT_EQ(w.probe<SceneFileTestProbe>("A/B/Pair/Right").count, 5);

    // The new pair places "a", so the chain leads back to its start.
    write("templates/pair.json", R"({"template": "pair", "object": {"name": "Pair", "children": [
        {"name": "Right", "components": [{"type": "SceneFileTestProbe"}],
         "children": [{"template": "a"}]}]}})");
    const auto circle = loadContent(dir_);
    ASSERT_FALSE(circle.ok());
    // A single error for the whole circle, in the file whose placement closes it. The message
    // spells out the chain, so the other two files need no line of their own.
    EXPECT_THAT(lines(circle.error()),
                testing::ElementsAre(file("templates/pair.json") +
                                     ": template \"a\" places itself (a -> b -> pair -> a)"));
}

// Templates that each place the one before twice: "t<level>" builds 2^(level+1) - 1 objects.
TEST_F(ContentTest, TemplatesThatDoubleAtEachLevelAreRefusedByName) {
    constexpr int kLevels = 24;  // 32 million objects, were they built
    // The bottom of the doubling: one object, in line with 2^(0+1) - 1.
    write("templates/t0.json", R"({"template": "t0", "object": {"name": "Leaf"}})");
    // The format text needs doubled braces for each brace of the JSON. Level 1 is its own root and
    // two copies of t0, which makes 3 objects, and level 2 is a root and two copies of t1, which
    // makes 7.
    for (int level = 1; level <= kLevels; ++level)
        write(fmt::format("templates/t{}.json", level),
              fmt::format(R"({{"template": "t{0}", "object": {{"name": "N{0}", "children": [
                  {{"template": "t{1}"}}, {{"template": "t{1}"}}]}}}})",
                          level, level - 1));
    write("scenes/build.json", R"({"scenes": ["Big"]})");
    write("scenes/Big.json",
          fmt::format(R"({{"scene": "Big", "objects": [{{"template": "t{}"}}]}})", kLevels));
    const auto loaded = loadContent(dir_);
    ASSERT_FALSE(loaded.ok());
    // The first template past the limit (t15: 65,535 objects) carries the error; the ones that
    // place it are not built.
    EXPECT_THAT(lines(loaded.error()),
                testing::Contains(testing::StartsWith(
                    file("templates/t15.json") + ": template t15 builds more than 50000 objects")));
    // t14 builds 32,767 objects, which is still within the limit, so it must not be reported.
    EXPECT_THAT(loaded.error(), testing::Not(testing::HasSubstr("t14.json")));

    // A scene is held to the same limit: four copies of t13 (16,383 objects each).
    write("scenes/Big.json", R"({"scene": "Big", "objects": [{"template": "t13"},
        {"template": "t13"}, {"template": "t13"}, {"template": "t13"}]})");
    // The templates from t14 up go away so that the scene's error is the only one left. Each copy
    // of t13 is within the limit by itself, but four of them make 65,532 objects, and three would
    // still pass with 49,149.
    for (int level = 14; level <= kLevels; ++level)
        std::filesystem::remove(dir_ / fmt::format("templates/t{}.json", level));
    const auto scene = loadContent(dir_);
    ASSERT_FALSE(scene.ok());
    EXPECT_THAT(lines(scene.error()),
                testing::ElementsAre(file("scenes/Big.json") +
                                     ": scene Big builds more than 50000 objects, its placed "
                                     "templates' included (a template that places others many "
                                     "times over?)"));
}

// The build list is the one file a content folder can't do without. The empty template folder and
// the missing settings add nothing to the message.
TEST_F(ContentTest, MissingBuildFileIsAnError) {
    const auto loaded = loadContent(dir_);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), file("scenes/build.json") + ": does not exist");
}

}  // namespace
}  // namespace sl
