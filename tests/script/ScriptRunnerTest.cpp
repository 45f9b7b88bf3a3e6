#include <gtest/gtest.h>

#include <sstream>

#include "apps/strikeline-script/ScriptRunner.hpp"
#include "runtime/RuntimeTypes.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/ui/Canvas.hpp"

namespace {

struct ScriptProbeShared {
    int total = 7;
};

// A component for the runner to reach: fields of each kind, operations, a class-wide field.
class ScriptProbe : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "ScriptProbe";
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "start";
    sl::Ref<sl::GameObject> target;
    std::vector<int> numbers{1, 2, 3};

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Scale(float f) { speed *= f; }
    void Label(const std::string& s) { label = s; }
    void LogIt() { log().write("probe says hi"); }
    void Pause() { runtime().setTimeScale(0.0f); }

    static void describe(sl::TypeTable<ScriptProbe>& t) {
        t.field("count", &ScriptProbe::count);
        t.field("speed", &ScriptProbe::speed);
        t.field("flag", &ScriptProbe::flag);
        t.field("label", &ScriptProbe::label);
        t.field("target", &ScriptProbe::target);
        t.field("numbers", &ScriptProbe::numbers);
        t.operation("Bump", &ScriptProbe::Bump);
        t.operation("Add", &ScriptProbe::Add);
        t.operation("Scale", &ScriptProbe::Scale);
        t.operation("Label", &ScriptProbe::Label);
        t.operation("LogIt", &ScriptProbe::LogIt);
        t.operation("Pause", &ScriptProbe::Pause);
        t.classField("total", &ScriptProbeShared::total);
    }

protected:
    void onFrame() override { flag = true; }
};

sl::Content makeContent() {
    sl::registerRuntimeTypes();
    (void)sl::typeOf<ScriptProbe>();
    sl::Content content;
    content.catalogue.add("Start", [](sl::Runtime& rt, sl::Scene& scene) {
        sl::GameObject& root = rt.createObject("Root", nullptr, &scene);
        auto* probe = root.addComponent<ScriptProbe>();
        sl::GameObject& panel = rt.createObject("Panel", &root);
        panel.setActive(false);
        probe->target = sl::Ref<sl::GameObject>(&panel);
        sl::GameObject& button = rt.createObject("Button", &root);
        auto* b = button.addComponent<sl::Button>();
        b->target = sl::Ref<sl::GameObject>(&root);
        b->operation = "Add";
        b->argumentKind = "int";
        b->argument = "10";
        sl::GameObject& label = rt.createObject("Label", &root);
        label.addComponent<sl::Text>()->text = "hello";
    });
    content.catalogue.add("Second", [](sl::Runtime& rt, sl::Scene& scene) {
        rt.createObject("Other", nullptr, &scene);
    });
    content.settings["privacyUrl"] = "https://strikeline.example/privacy";
    return content;
}

struct RunResult {
    sl::script::Outcome outcome;
    std::string out;
    std::string err;
};

RunResult runText(const std::string& text) {
    static const sl::Content content = makeContent();
    std::ostringstream out, err;
    sl::script::RunOptions options;
    options.quiet = true;
    const auto outcome = sl::script::runScript(text, "t.play", content, options, out, err);
    return {outcome, out.str(), err.str()};
}

constexpr auto kPassed = sl::script::Outcome::Passed;
constexpr auto kFailed = sl::script::Outcome::Failed;
constexpr auto kError = sl::script::Outcome::Error;

TEST(ScriptRunner, CommandsActOnTheGame) {
    struct Case {
        const char* name;
        std::string script;
    };
    const std::string boot = "launch\nframes 1\n";
    const Case cases[] = {
        {"scene", boot + "expect scene Start\nexpect timescale 1\nexpect audio-paused false"},
        {"fields", boot + "expect ScriptProbe.count 0\nexpect ScriptProbe.speed float 1.5\n"
                          "expect ScriptProbe.label \"start\"\nexpect ScriptProbe.flag true"},
        {"call", boot +
                     "call ScriptProbe.Bump\ncall ScriptProbe.Add 5\ncall ScriptProbe.Add int 2\n"
                     "expect ScriptProbe.count int 8"},
        {"call float and string",
         boot + "call ScriptProbe.Scale 2\ncall ScriptProbe.Label \"a b\"\n"
                "expect ScriptProbe.speed 3\nexpect ScriptProbe.label \"a b\""},
        {"call on a path", boot + "call @Root.Bump\nexpect @Root:ScriptProbe.count 1"},
        {"click", boot + "click Root/Button\nexpect ScriptProbe.count 10"},
        {"disabled button ignores", boot + "set @Root/Button:Button.interactable false\n"
                                           "click Root/Button\nexpect ScriptProbe.count 0"},
        {"set", boot + "set ScriptProbe.count 41\nset ScriptProbe.label text\n"
                       "expect ScriptProbe.count 41\nexpect ScriptProbe.label \"text\""},
        {"list element", boot + "expect ScriptProbe.numbers[2] 3\nset ScriptProbe.numbers[0] 9\n"
                                "expect ScriptProbe.numbers[0] 9"},
        {"object properties", boot + "expect ScriptProbe.target.active false\n"
                                     "expect ScriptProbe.target.visible false\n"
                                     "set ScriptProbe.target.active true\n"
                                     "expect @Root/Panel.visible true\n"
                                     "expect ScriptProbe.target.name \"Panel\"\n"
                                     "expect @Root/Panel.exists true\n"
                                     "expect @Root.position (0,0,0)"},
        {"text", boot + "expect @Root/Label:Text.text \"hello\"\nset @Root/Label:Text.text bye\n"
                        "expect @Root/Label:Text.text \"bye\""},
        {"class field",
         "expect ScriptProbe::total 7\nset ScriptProbe::total 9\n"
         "expect ScriptProbe::total int 9"},
        {"store",
         "store set score int 5\nstore set f float 0.5\nstore set s string \"x y\"\n"
         "expect store score int 5\nexpect store f float 0.5\nexpect store s string \"x y\"\n"
         "expect store nothing absent\nstore delete-all\nexpect store score absent"},
        {"log", boot + "call ScriptProbe.LogIt\nexpect log \"probe says hi\"\nlog clear\n"
                       "expect no-log \"probe says hi\""},
        {"count", boot + "expect count ScriptProbe 1\nexpect count Text 1"},
        {"load deferred", boot + "load Second\nexpect scene Start\nframes 1\nexpect scene Second"},
        {"time scale 0 keeps frames", boot + "call ScriptProbe.Pause\nwait 1\nexpect timescale 0"},
    };
    for (const Case& c : cases) {
        const RunResult r = runText(c.script);
        EXPECT_EQ(r.outcome, kPassed) << c.name << ": " << r.err;
    }
}

TEST(ScriptRunner, FailedExpectationsStopWithWantAndHave) {
    const RunResult r = runText("launch\nframes 1\nexpect ScriptProbe.count 3\nexpect ScriptProbe.count 99");
    EXPECT_EQ(r.outcome, kFailed);
    EXPECT_EQ(r.err, "t.play:3: expected 3, got int 0\n");

    EXPECT_EQ(runText("expect store score int 1").err, "t.play:1: expected int 1, got absent\n");
    EXPECT_EQ(runText("host reward").outcome, kFailed);
    EXPECT_EQ(runText("launch\nframes 1\nexpect ScriptProbe.label \"x\"").err,
              "t.play:3: expected \"x\", got string \"start\"\n");
}

TEST(ScriptRunner, NamesThatDoNotExistAreErrorsWithTheirLine) {
    struct Case {
        const char* script;
        const char* message;  // the start of stderr
    };
    const Case cases[] = {
        {"load Nowhere", "t.play:1: "},
        {"\nexpect scene Nowhere", "t.play:2: "},
        {"launch\nframes 1\ncall ScriptProbe.Missing", "t.play:3: "},
        {"launch\nframes 1\ncall NoSuchType.Bump", "t.play:3: "},
        {"launch\nframes 1\nexpect ScriptProbe.nofield 1", "t.play:3: "},
        {"launch\nframes 1\nclick Root/Nope", "t.play:3: "},
        {"launch\nframes 1\nclick Root/Label", "t.play:3: "},
        {"launch\nframes 1\nexpect @No/Such.active true", "t.play:3: "},
        {"launch\nframes 1\ncall ScriptProbe.Add \"x\"", "t.play:3: "},
        {"launch\nframes 1\ncall ScriptProbe.Add", "t.play:3: "},
        {"set ScriptProbe::nothing 1", "t.play:1: "},
        {"expect count Nothing 1", "t.play:1: "},
        {"frames x", "t.play:1: "},
    };
    for (const Case& c : cases) {
        const RunResult r = runText(c.script);
        EXPECT_EQ(r.outcome, kError) << c.script;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.script << " -> " << r.err;
    }
}

TEST(ScriptRunner, PrintWritesWhatExpectTakes) {
    const RunResult r = runText(
        "launch\nframes 1\nprint ScriptProbe.count\nprint ScriptProbe.speed\n"
        "print ScriptProbe.label\nprint ScriptProbe.flag\nprint @Root.position\nprint store none\n"
        "print scene");
    EXPECT_EQ(r.outcome, kPassed) << r.err;
    EXPECT_EQ(r.out,
              "int 0\nfloat 1.5\nstring \"start\"\nbool true\n(0,0,0)\nabsent\nstring \"Start\"\n");
}

TEST(ScriptRunner, EachScriptStartsFresh) {
    ASSERT_EQ(runText("set ScriptProbe::total 1\nstore set k int 1").outcome, kPassed);
    const RunResult r = runText("expect ScriptProbe::total 7\nexpect store k absent");
    EXPECT_EQ(r.outcome, kPassed) << r.err;
}

}  // namespace
