/*
 * Runs scripts through the script runner and checks the outcome, the printed output and the exact
 * error text. The first tests run in process: a small content set built here supplies scenes and
 * templates, and a probe component gives scripts fields, operations, input and host calls to
 * reach. Its state is what `expect` lines read back, and much of it changes only when a frame
 * runs, so scripts advance frames before they look. The later tests go through the command-line
 * entry point with the game's own content and script files in a temporary folder, checking exit
 * statuses, the closing summary and the saved store.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "apps/strikeline-script/ScriptMain.hpp"
#include "runtime/RuntimeTypes.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/input/PointerHandlers.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/RectTransform.hpp"
#include "runtime/ui/Text.hpp"
#include "session/script/ScriptRunner.hpp"
#include "tests/support/ChildProcess.hpp"

namespace {

// State held once per runtime instead of once per component, which scripts reach with two colons,
// as in `ScriptProbe::total`. It can be read before `launch`, so it does not depend on a probe
// existing.
struct ScriptProbeShared {
    int total = 7;
    // Holds other values and another length than the probe's `numbers`, so copying the whole list
    // shows: `numbers` goes from three elements to two, and its element 1 becomes 5.
    std::vector<int> steps{4, 5};
    // Filled in by the Start scene with the same object as the probe's `target`, so a change made
    // through either is seen through the other and through `@Root/Panel`.
    sl::Ref<sl::GameObject> panel;
};

// A component for the runner to reach: fields of each kind, operations, a class-wide field.
class ScriptProbe : public sl::Component, public sl::DragHandler {
public:
    // The name scripts write before the dot or the double colon, and the one given to `create` and
    // `expect count`. Changing it breaks nearly every script below.
    static constexpr std::string_view kTypeName = "ScriptProbe";
    int count = 0;
    // The decimals given to these fields, such as 1.5 and 0.5, are exact in binary, so scripts can
    // compare them for equality without a tolerance.
    float speed = 1.5f;
    // False until this component's first frame and true from then on, unless a script sets it.
    // Scripts use it to tell whether a newly created or instantiated probe has been through a
    // frame yet.
    bool flag = false;
    std::string label = "start";
    // Refers to a whole object, while `caption` refers to a component. Setting one from the other
    // kind converts: `target` set from a Text takes the object that holds it, and `caption` set
    // from an object takes the Text on it.
    sl::Ref<sl::GameObject> target;
    std::vector<int> numbers{1, 2, 3};
    glm::vec2 size{1.5f, 2.0f};
    glm::vec4 tint{1.0f, 0.5f, 0.0f, 1.0f};
    std::string clockSeen;  // the wall clock as this frame saw it
    sl::Ref<sl::Text> caption;
    bool keyT = false;  // the key 't' went down this frame
    glm::vec2 pointerAt{0.0f};
    // Stays at (0,0) until the first drag and then keeps the last position. Frames without a drag
    // do not reset it.
    glm::vec2 dragged{0.0f};
    bool f1Held = false;  // F1 is held this frame

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Scale(float f) { speed *= f; }
    void Label(const std::string& s) { label = s; }
    void LogIt() { log().write("probe says hi"); }
    void Busy() { runtime().device().showBusyIndicator(); }
    // The result is dropped because scripts look at the device instead: after an https address and
    // then a file one, `device opened` still shows the https address.
    void Open(const std::string& url) { (void)runtime().device().openUrl(url); }
    // Only the device's quit flag is checked. The script's later lines still run after this call,
    // which is how `expect device quit bool true` can follow it.
    void Quit() { runtime().device().quit(); }
    // A time scale of 0 does not stop frames: a script can still `wait 1` afterwards and reach its
    // next line.
    void Pause() { runtime().setTimeScale(0.0f); }
    void Lock() { runtime().input().setPointerLocked(true); }
    void Tell(const std::string& s) { runtime().host().call("BtnClick", {s}); }
    // The host's side of a bridge: announce the name, ask, and note every call-back.
    std::string heard;
    // Passes "Root", the name of the object that holds the probe in the Start scene. The host's
    // answers arrive there, at the two call-back operations below, so the name must match that
    // object's.
    void Announce() { runtime().host().call("GetName", {"Root"}); }
    void AskChannel() { runtime().host().call("ChangePlatform", {}); }
    void AskReward(const std::string& s) { runtime().host().call("ShowReward", {s}); }
    // Call-backs append instead of overwriting, so a single string shows their order and number:
    // an answered channel request and one reward give "channel oppo;reward a;".
    void PlatformChangeCallBack(const std::string& s) { heard += "channel " + s + ";"; }
    void RewardCallBack(const std::string& s) { heard += "reward " + s + ";"; }

    // The link between script names and C++ members. A field or operation left out here cannot be
    // used from a script: it gives an error with the line number, as `ScriptProbe.Missing` does.
    static void describe(sl::TypeTable<ScriptProbe>& t) {
        t.field("count", &ScriptProbe::count);
        t.field("speed", &ScriptProbe::speed);
        t.field("flag", &ScriptProbe::flag);
        t.field("label", &ScriptProbe::label);
        t.field("target", &ScriptProbe::target);
        t.field("numbers", &ScriptProbe::numbers);
        t.field("size", &ScriptProbe::size);
        t.field("tint", &ScriptProbe::tint);
        t.field("clockSeen", &ScriptProbe::clockSeen);
        t.field("caption", &ScriptProbe::caption);
        t.field("keyT", &ScriptProbe::keyT);
        t.field("pointerAt", &ScriptProbe::pointerAt);
        t.field("dragged", &ScriptProbe::dragged);
        t.field("f1Held", &ScriptProbe::f1Held);
        t.operation("Lock", &ScriptProbe::Lock);
        t.operation("Bump", &ScriptProbe::Bump);
        t.operation("Add", &ScriptProbe::Add);
        t.operation("Scale", &ScriptProbe::Scale);
        t.operation("Label", &ScriptProbe::Label);
        t.operation("LogIt", &ScriptProbe::LogIt);
        t.operation("Busy", &ScriptProbe::Busy);
        t.operation("Open", &ScriptProbe::Open);
        t.operation("Quit", &ScriptProbe::Quit);
        t.operation("Pause", &ScriptProbe::Pause);
        t.operation("Tell", &ScriptProbe::Tell);
        t.operation("Announce", &ScriptProbe::Announce);
        t.operation("AskChannel", &ScriptProbe::AskChannel);
        t.operation("AskReward", &ScriptProbe::AskReward);
        t.operation("PlatformChangeCallBack", &ScriptProbe::PlatformChangeCallBack);
        t.operation("RewardCallBack", &ScriptProbe::RewardCallBack);
        t.field("heard", &ScriptProbe::heard);
        // Class-wide fields are members of the shared struct, not of the probe, yet they are
        // listed under the probe's type so that `ScriptProbe::total` finds them.
        t.classField("total", &ScriptProbeShared::total);
        t.classField("steps", &ScriptProbeShared::steps);
        t.classField("panel", &ScriptProbeShared::panel);
    }

protected:
    // Copies the frame's input and clock into fields, since a script can only look between frames.
    // After `key 116` the script still reads `keyT` as false; one frame later it is true, and one
    // more frame makes it false again.
    void onFrame() override {
        flag = true;
        // Kept as text because the value is far beyond an int field: 639028224000166666 against a
        // largest int of 2147483647. A float field would lose its last digits.
        clockSeen = std::to_string(runtime().clock().now());
        keyT = runtime().input().keyDown('t');
        // Asks whether the key is held, not whether it went down, so the field stays true over
        // several frames after `key-hold 282` and turns false in the first frame after
        // `key-release 282`.
        f1Held = runtime().input().keyHeld(sl::keycode::kF1);
        pointerAt = runtime().input().pointer();
    }
    // Being a drag handler on Root, the probe also receives drags that begin on its child button,
    // once the pointer has moved far enough not to count as a click.
    void onDrag(const sl::PointerEvent& step) override { dragged = step.position; }
};

// "Probe": an object "Spawned" with a probe; "Dormant": one that starts switched off.
class ProbeTemplate : public sl::ObjectTemplate {
public:
    // One flag settles two things: the name of the object that is built, "Spawned" or "Dormant",
    // and whether its root should end up active.
    ProbeTemplate(std::string name, bool active) : name_(std::move(name)), active_(active) {}
    const std::string& templateName() const override { return name_; }
    bool rootActive() const override { return active_; }
    // Returns the root switched off in both cases. Whether it ends up active is told separately by
    // `rootActive()`, so a "Spawned" object becomes active only after this method has returned.
    sl::GameObject& build(sl::Runtime& rt, sl::GameObject* parent) const override {
        sl::GameObject& root = rt.createObject(active_ ? "Spawned" : "Dormant", parent);
        // Switched off before the probe is added, so the component is given its label while its
        // object is still inactive.
        root.setActive(false);
        // The label carries the template's name, not the object's. For "Probe" the object is
        // called "Spawned" and its label reads "Probe", so a script can check which template made
        // it.
        root.addComponent<ScriptProbe>()->label = name_;
        return root;
    }

private:
    std::string name_;
    bool active_;
};

// Builds the content that the in-process tests run on. The names, the creation order and the
// starting values here are relied on by the scripts below, so a new object or Text can change what
// `Text[1]` or `expect count Text 1` finds.
sl::Content makeContent() {
    sl::registerRuntimeTypes();
    (void)sl::typeOf<ScriptProbe>();
    sl::Content content;
    // Runs when the scene is loaded, so each load builds new objects. The tree is Root, with the
    // children Panel, Button and Label, and Caption below Panel.
    content.catalogue.add("Start", [](sl::Runtime& rt, sl::Scene& scene) {
        sl::GameObject& root = rt.createObject("Root", nullptr, &scene);
        auto* probe = root.addComponent<ScriptProbe>();
        // The canvas on Root is what lets the button below it be pressed by pointer. The button is
        // placed in the canvas's coordinates.
        root.addComponent<sl::Canvas>();
        sl::GameObject& panel = rt.createObject("Panel", &root);
        // Caption stays active itself but is not visible, because its parent is off. Scripts check
        // both: `@Caption.active` is true and `@Caption.visible` is false.
        panel.setActive(false);
        // A text below a switched-off object, created before every other text.
        sl::GameObject& caption = rt.createObject("Caption", &panel);
        // As the first Text created, this is the one a plain `Text.text` finds, while
        // `Text[active].text` passes over it and finds "hello". Once Panel is switched on, both
        // give "hidden".
        caption.addComponent<sl::Text>()->text = "hidden";
        // Gives Caption a rectangle, so a press on it fails for being hidden. Label has none, and
        // a press on that is an error about the missing rectangle.
        caption.addComponent<sl::RectTransform>();
        probe->target = sl::Ref<sl::GameObject>(&panel);
        rt.shared<ScriptProbeShared>().panel = sl::Ref<sl::GameObject>(&panel);
        sl::GameObject& button = rt.createObject("Button", &root);
        // A 100x50 button around (100, 100) on the canvas.
        button.transform().setLocalPosition({100.0f, 100.0f, 0.0f});
        // Centred on (100,100), it covers x from 50 to 150 and y from 75 to 125. A release at
        // (300,300) is therefore outside and does not click, while one at (95,100) is inside.
        button.addComponent<sl::RectTransform>()->size = {100.0f, 50.0f};
        button.addComponent<sl::Image>();
        auto* b = button.addComponent<sl::Button>();
        // The operation is looked up on Root, where the probe sits, so each click runs its `Add`
        // with the int 10 and raises `count` from 0 to 10, then to 20.
        b->target = sl::Ref<sl::GameObject>(&root);
        b->operation = "Add";
        // Kind and value are both given as text, and the kind must suit the operation's parameter:
        // `Add` takes an int.
        b->argumentKind = "int";
        b->argument = "10";
        sl::GameObject& label = rt.createObject("Label", &root);
        auto* text = label.addComponent<sl::Text>();
        text->text = "hello";
        // The probe's caption is Label's Text, not the hidden one, so it reads back as
        // "Root/Label:Text".
        probe->caption = sl::Ref<sl::Text>(text);
    });
    // Has an object but no probe, and exists so that `load` has somewhere to go. The change waits
    // for the next frame: right after `load Second` the current scene is still Start.
    content.catalogue.add("Second", [](sl::Runtime& rt, sl::Scene& scene) {
        rt.createObject("Other", nullptr, &scene);
    });
    content.settings["privacyUrl"] = "https://strikeline.example/privacy";
    // This key is what `instantiate Probe` looks up, while the finished object is found as
    // `@Spawned`.
    content.templates["Probe"] = std::make_shared<ProbeTemplate>("Probe", true);
    content.templates["Dormant"] = std::make_shared<ProbeTemplate>("Dormant", false);
    return content;
}

struct RunResult {
    sl::script::Outcome outcome;
    std::string out;
    std::string err;
};

// Runs one script from start to end and gathers what it wrote. "t.play" is the name that error
// messages begin with, as in "t.play:3: ", so expected messages below depend on it.
RunResult runText(const std::string& text, int fps = 60) {
    // Built at the first call and shared by the later ones, which is possible because it is const
    // and a run's own changes live in its runtime and store, not here.
    static const sl::Content content = makeContent();
    std::ostringstream out, err;
    sl::script::RunOptions options;
    options.quiet = true;
    options.fps = fps;
    const auto outcome = sl::script::runScript(text, "t.play", content, options, out, err);
    return {outcome, out.str(), err.str()};
}

constexpr auto kPassed = sl::script::Outcome::Passed;
constexpr auto kFailed = sl::script::Outcome::Failed;
constexpr auto kError = sl::script::Outcome::Error;

// Each script is a whole session that must pass to its last line, and covers one group of
// commands. In the `call` case, for example, Bump adds 1 and the two Adds add 5 and 2, so `count`
// must read 8.
TEST(ScriptRunner, CommandsActOnTheGame) {
    struct Case {
        const char* name;
        // Lines are separated by line feeds. Most scripts begin with `boot`; those that touch only
        // the store or class-wide fields need no launch.
        std::string script;
    };
    // The frame after `launch` matters: it brings up the Start scene's objects for the lines that
    // follow and gives the probe the frame that turns `flag` true.
    const std::string boot = "launch\nframes 1\n";
    // Some results rest on the scene's details. `expect count Text 1` holds although there are two
    // Texts, because the one under the switched-off Panel is not counted. Angles read back above
    // -180 and up to 180, so 270 becomes -90 and -180 becomes 180. A copy made by `instantiate`
    // stands at the top level: a copy of Caption is visible because Panel is no longer above it,
    // and a copy of Label keeps the turn it had from Root.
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
        {"vectors of two and four", boot + "expect ScriptProbe.size (1.5,2)\n"
                                           "set ScriptProbe.tint (0,0,0,0.5)\n"
                                           "expect ScriptProbe.tint (0,0,0,0.5)"},
        {"class-wide reference and element",
         boot + "set ScriptProbe::panel.active true\nexpect @Root/Panel.active true\n"
                "set ScriptProbe::steps[1] 9\nexpect ScriptProbe::steps[1] 9\n"
                "expect ScriptProbe::steps[0] 4"},
        {"references by path", boot + "expect ScriptProbe.target @Root/Panel\n"
                                      "expect ScriptProbe.caption @Root/Label\n"
                                      "expect ScriptProbe.caption \"Root/Label:Text\"\n"
                                      "set ScriptProbe.target none\n"
                                      "expect ScriptProbe.target absent"},
        {"input arrives in the next frame",
         boot + "key 116\npointer 10 20\nexpect ScriptProbe.keyT false\nframes 1\n"
                "expect ScriptProbe.keyT true\nexpect ScriptProbe.pointerAt (10,20)\n"
                "drag ScriptProbe 30 40.5\nexpect ScriptProbe.dragged (0,0)\nframes 1\n"
                "expect ScriptProbe.keyT false\nexpect ScriptProbe.dragged (30,40.5)\n"
                "expect ScriptProbe.pointerAt (30,40.5)"},
        {"keys held until released",
         boot + "key-hold 282\nexpect ScriptProbe.f1Held false\nframes 1\n"
                "expect ScriptProbe.f1Held true\nframes 2\nexpect ScriptProbe.f1Held true\n"
                "key-release 282\nframes 1\nexpect ScriptProbe.f1Held false"},
        {"pointer press and release click a button in the next frame",
         boot + "press @Root/Button\nrelease\nexpect ScriptProbe.count 0\nframes 1\n"
                "expect ScriptProbe.count 10\npress Button 3\nframes 1\nrelease 3\nframes 1\n"
                "expect ScriptProbe.count 20\npress Button 1\nmove 300 300 1\nrelease 1\n"
                "frames 1\nexpect ScriptProbe.count 20\nmove 101 99\npress Button\n"
                "move 95 100\nrelease\nframes 1\nexpect ScriptProbe.count 30\n"
                "expect ScriptProbe.pointerAt (95,100)\n"
                // Past the threshold the press drags the probe on the button's parent instead.
                "press Button\nmove 120 100\nrelease\nframes 1\nexpect ScriptProbe.count 30\n"
                "expect ScriptProbe.dragged (120,100)"},
        {"pointer lock", boot + "expect device pointer-lock false\ncall ScriptProbe.Lock\n"
                                "expect device pointer-lock true"},
        {"the scripted host answers in the next frame",
         boot + "call ScriptProbe.Announce\nhost channel oppo\ncall ScriptProbe.AskChannel\n"
                "expect ScriptProbe.heard \"\"\nframes 1\n"
                "expect ScriptProbe.heard \"channel oppo;\"\n"
                "call ScriptProbe.AskReward a\ncall ScriptProbe.AskReward b\nhost reward\n"
                "frames 1\nexpect ScriptProbe.heard \"channel oppo;reward a;\"\n"
                "host send RewardCallBack \"c d\"\nhost reward\nframes 1\n"
                "expect ScriptProbe.heard \"channel oppo;reward a;reward c d;reward b;\""},
        {"log prefix", boot + "call ScriptProbe.LogIt\nexpect log-prefix \"probe says\"\n"
                              "expect log-prefix \"probe says hi\"\nexpect no-log-prefix hi\n"
                              "log clear\nexpect no-log-prefix probe"},
        {"host count", boot + "expect host-count BtnClick 0\ncall ScriptProbe.Tell x\n"
                              "call ScriptProbe.Tell y\nexpect host-count BtnClick 2\n"
                              "expect host-count GetName 0\nhost clear\n"
                              "expect host-count BtnClick 0"},
        {"device", boot + "expect device busy 0\nexpect device opened \"\"\n"
                          "expect device quit false\ncall ScriptProbe.Busy\n"
                          "call ScriptProbe.Busy\ncall ScriptProbe.Open https://a.test/x\n"
                          "call ScriptProbe.Open \"file:///etc/passwd\"\ncall ScriptProbe.Quit\n"
                          "expect device busy int 2\n"
                          "expect device opened \"https://a.test/x\"\n"
                          "expect device quit bool true"},
        {"time scale and audio pause set between frames",
         boot + "timescale 0.25\naudio-paused true\nexpect timescale 0.25\n"
                "expect audio-paused true\ntimescale 0\naudio-paused false\nframes 1\n"
                "expect timescale 0\nexpect audio-paused false"},
        {"active components", boot + "expect Text.text \"hidden\"\n"
                                     "expect Text[active].text \"hello\"\n"
                                     "set @Root/Panel.active true\n"
                                     "expect Text[active].text \"hidden\""},
        {"components below a member", boot + "expect @Root.Text.text \"hidden\"\n"
                                             "expect @Root.Text[1].text \"hello\"\n"
                                             "expect ScriptProbe.target.Text.text \"hidden\"\n"
                                             "expect @Root/Label.Text.text \"hello\"\n"
                                             "expect ScriptProbe.Text[1] @Root/Label:Text"},
        {"the object of a component", boot + "expect ScriptProbe.caption.gameObject @Root/Label\n"
                                             "expect ScriptProbe.gameObject.name \"Root\"\n"
                                             "set ScriptProbe.caption.gameObject.active false\n"
                                             "expect @Root/Label.active false\n"
                                             "expect @Root.gameObject.name \"Root\""},
        {"list counts", boot + "expect ScriptProbe.numbers.count 3\n"
                               "expect ScriptProbe::steps.count 2\n"
                               "set ScriptProbe.numbers[0] 5\nexpect ScriptProbe.numbers.count 3"},
        {"objects by name anywhere", boot + "expect @Caption.active true\n"
                                            "expect @Caption.visible false\n"
                                            "expect @Caption:Text.text \"hidden\"\n"
                                            "click Button\nexpect ScriptProbe.count 10\n"
                                            "set ScriptProbe.target @Label\n"
                                            "expect ScriptProbe.target @Root/Label"},
        {"between", boot + "expect ScriptProbe.speed between 1 2\n"
                           "expect ScriptProbe.speed between 1.5 1.5\n"
                           "expect ScriptProbe.count between -1 0\n"
                           "expect ScriptProbe::total between 7 100\n"
                           "store set k int 150\nexpect store k between 100 199\n"
                           "store set f float 0.25\nexpect store f between 0 0.25"},
        {"set from", boot + "set ScriptProbe.count from ScriptProbe::total\n"
                            "expect ScriptProbe.count 7\n"
                            "set ScriptProbe.speed from ScriptProbe.count\n"
                            "expect ScriptProbe.speed float 7\n"
                            "set ScriptProbe.label from @Root/Label:Text.text\n"
                            "expect ScriptProbe.label \"hello\"\n"
                            "set ScriptProbe.target from @Root/Label:Text\n"
                            "expect ScriptProbe.target @Root/Label\n"
                            "set ScriptProbe.caption from @Caption\n"
                            "expect ScriptProbe.caption @Root/Panel/Caption:Text\n"
                            "set @Root/Panel.active from ScriptProbe.flag\n"
                            "expect @Root/Panel.active true\n"
                            "set ScriptProbe.numbers[1] from ScriptProbe::steps[0]\n"
                            "expect ScriptProbe.numbers[1] 4\n"
                            "set ScriptProbe::total from ScriptProbe.numbers[2]\n"
                            "expect ScriptProbe::total 3\n"
                            "set ScriptProbe.numbers from ScriptProbe::steps\n"
                            "expect ScriptProbe.numbers.count 2\n"
                            "expect ScriptProbe.numbers[1] 5\n"
                            "set @Root/Label.position (1,2,3)\n"
                            "set @Caption.position from @Root/Label.position\n"
                            "expect @Caption.position (1,2,3)"},
        {"rotation as Euler degrees", boot + "expect @Root.rotation (0,0,0)\n"
                                             "set @Root.rotation (30,45,10)\n"
                                             "expect @Root.rotation (30,45,10)\n"
                                             "set @Root.rotation (0,-180,0)\n"
                                             "expect @Root.rotation (0,180,0)\n"
                                             "set @Root.rotation (0,270,0)\n"
                                             "expect @Root.rotation (0,-90,0)\n"
                                             "set @Root.rotation (-90,20,0)\n"
                                             "expect @Root.rotation (-90,20,0)\n"
                                             "set @Root.rotation (0,90,0)\n"
                                             "expect @Root/Label.rotation (0,90,0)\n"
                                             "set @Root/Label.rotation (10,0,0)\n"
                                             "expect @Root/Label.rotation (10,0,0)\n"
                                             "expect @Root.rotation (0,90,0)\n"
                                             "set @Caption.rotation from @Root.rotation\n"
                                             "expect @Caption.rotation (0,90,0)"},
        {"create", boot + "create @Root/Extra ScriptProbe\nexpect count ScriptProbe 2\n"
                          "expect @Root/Extra:ScriptProbe.flag false\nframes 1\n"
                          "expect @Root/Extra:ScriptProbe.flag true\ncreate Top\n"
                          "expect @Top.visible true\ncreate @Root/Panel/Off Text\n"
                          "expect @Root/Panel/Off.visible false"},
        {"instantiate", boot +
                            "instantiate Probe at 1 2.5 -3\nexpect count ScriptProbe 2\n"
                            "expect @Spawned.position (1,2.5,-3)\n"
                            "expect @Spawned:ScriptProbe.label \"Probe\"\n"
                            "expect @Spawned:ScriptProbe.flag false\nframes 1\n"
                            "expect @Spawned:ScriptProbe.flag true\n"
                            "instantiate Dormant at 0 0 0\nexpect @Dormant.active false\n"
                            "set @Root.rotation (0,90,0)\n"
                            "instantiate @Root/Label at 5 0 0\nexpect @Label.position (5,0,0)\n"
                            "expect @Label.rotation (0,90,0)\nexpect @Label:Text.text \"hello\"\n"
                            "instantiate @Caption at 0 0 0\nexpect @Caption.visible true"},
        {"host commands", boot + "call ScriptProbe.Tell x\nexpect host BtnClick\n"
                                 "expect host BtnClick x\nexpect no-host BtnClick y\nhost clear\n"
                                 "expect no-host BtnClick"},
    };
    // All cases run even if one fails. Host answers are worth following by hand: rewards asked for
    // as a and then b are answered one per `host reward`, oldest first, and a `host send` between
    // them is heard in its turn, giving "reward a;reward c d;reward b;".
    for (const Case& c : cases) {
        const RunResult r = runText(c.script);
        EXPECT_EQ(r.outcome, kPassed) << c.name << ": " << r.err;
    }
}

// A false expectation ends the script with the Failed outcome and one message. The value wanted is
// repeated as the script wrote it, and the value found is shown with its kind, as in "expected 3,
// got int 0".
TEST(ScriptRunner, FailedExpectationsStopWithWantAndHave) {
    const RunResult r =
        runText("launch\nframes 1\nexpect ScriptProbe.count 3\nexpect ScriptProbe.count 99");
    EXPECT_EQ(r.outcome, kFailed);
    EXPECT_EQ(r.err, "t.play:3: expected 3, got int 0\n");

    EXPECT_EQ(runText("expect store score int 1").err, "t.play:1: expected int 1, got absent\n");
    EXPECT_EQ(runText("launch\nframes 1\nexpect ScriptProbe.label \"x\"").err,
              "t.play:3: expected \"x\", got string \"start\"\n");

    // These cases need no name, because the script itself is printed when one fails.
    struct Case {
        std::string script;
        const char* message;
    };
    const std::string boot = "launch\nframes 1\n";
    // Failed means that the script made sense but the game's state did not match. A Text that is
    // not below Root is such a mismatch, as is a stored key of another kind, since a key can hold
    // any kind. The large int case differs by 1 from its neighbour: as floats both would round to
    // 2147483648 and wrongly compare equal.
    const Case cases[] = {
        {boot + "expect scene Second", "t.play:3: expected \"Second\", got \"Start\"\n"},
        // A stored key keeps its kind.
        {"store set k int 5\nexpect store k float 5", "t.play:2: expected float 5, got int 5\n"},
        {"expect log \"x y\"", "t.play:1: expected log \"x y\", got no such line\n"},
        {boot + "call ScriptProbe.LogIt\nexpect no-log \"probe says hi\"",
         "t.play:4: expected no log \"probe says hi\", got that line\n"},
        {boot + "call ScriptProbe.Tell a\ncall ScriptProbe.Tell b\nexpect host BtnClick c",
         "t.play:5: expected host BtnClick \"c\", got BtnClick \"a\", BtnClick \"b\"\n"},
        {"expect host GetName", "t.play:1: expected host GetName, got no GetName\n"},
        {boot + "call ScriptProbe.Tell a\ncall ScriptProbe.Tell b\nexpect no-host BtnClick b",
         "t.play:5: expected no host BtnClick \"b\", got BtnClick \"b\"\n"},
        {boot + "expect ScriptProbe.size (1.5,3)", "t.play:3: expected (1.5,3), got (1.5,2)\n"},
        {boot + "call ScriptProbe.LogIt\nexpect log-prefix says",
         "t.play:4: expected a log line starting with \"says\", got no such line\n"},
        {boot + "call ScriptProbe.LogIt\nexpect no-log-prefix probe",
         "t.play:4: expected no log line starting with \"probe\", got \"probe says hi\"\n"},
        {boot + "call ScriptProbe.Tell a\nexpect host-count BtnClick 2",
         "t.play:4: expected BtnClick 2 times, got 1\n"},
        {boot + "call ScriptProbe.Busy\nexpect device busy 2", "t.play:4: expected 2, got int 1\n"},
        {"expect device opened \"https://a.test\"",
         "t.play:1: expected \"https://a.test\", got string \"\"\n"},
        {"expect device quit true", "t.play:1: expected true, got bool false\n"},
        {boot + "expect ScriptProbe.count between 1 2",
         "t.play:3: expected between 1 and 2, got int 0\n"},
        {"expect store k between 0 1", "t.play:1: expected between 0 and 1, got absent\n"},
        {"store set k string x\nexpect store k between 0 1",
         "t.play:2: expected between 0 and 1, got string \"x\"\n"},
        {boot + "expect ScriptProbe.target.ScriptProbe.count 0",
         "t.play:3: no ScriptProbe on \"Root/Panel\" or below it\n"},
        {boot + "expect @Root.Text[2].text \"\"", "t.play:3: no Text[2] on \"Root\" or below it\n"},
        {"expect Button[active].interactable true",
         "t.play:1: no Button on an object active in the hierarchy\n"},
        // Whole numbers compare exactly, far past a float's precision.
        {boot + "set ScriptProbe.count 2147483647\nexpect ScriptProbe.count 2147483646",
         "t.play:4: expected 2147483646, got int 2147483647\n"},
        {boot + "expect ScriptProbe.target @Root/Label",
         "t.play:3: expected @Root/Label, got string \"Root/Panel\"\n"},
        {boot + "press @Root/Panel/Caption",
         "t.play:3: @Root/Panel/Caption is not shown: it cannot be pressed\n"},
        {"expect device pointer-lock true", "t.play:1: expected true, got bool false\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = runText(c.script);
        EXPECT_EQ(r.outcome, kFailed) << c.script;
        EXPECT_EQ(r.err, c.message) << c.script;
    }
}

// The clock counts in units of 100 nanoseconds, so a second is 10000000 and a frame at 60 fps adds
// 166666 after rounding down. The expected strings are what the probe saw in its last frame.
TEST(ScriptRunner, WallClockAdvancesAtEachFrameStartByItsTime) {
    struct Case {
        std::string script;  // ends with the clock the last frame saw
        // Chosen so that a frame is often not a whole number of units. Adding a rounded 166666
        // sixty times would give 9999960, and at 7 fps seven steps of 1428571 would give 9999997,
        // yet both must reach exactly 10000000 after one second.
        int fps;
    };
    const std::string expectSeen = "expect ScriptProbe.clockSeen ";
    // `clock hold` stops frames from moving the clock, but `clock +1500` still moves it, by 1500
    // milliseconds or 15000000 units. In the last case 30 frames run, 30 are held and 30 run
    // again, so 60 count and the total is one second.
    const Case cases[] = {
        {"launch\nframes 1\n" + expectSeen + "\"639028224000166666\"", 60},
        {"launch\nframes 60\n" + expectSeen + "\"639028224010000000\"", 60},
        {"launch\nwait 1\n" + expectSeen + "\"639028224010000000\"", 60},
        {"launch\nwait 1\n" + expectSeen + "\"639028224010000000\"", 7},
        {"launch\nwait 3600\n" + expectSeen + "\"639028260000000000\"", 30},
        {"clock hold\nlaunch\nframes 9\n" + expectSeen + "\"639028224000000000\"", 60},
        {"clock hold\nlaunch\nframes 1\nclock +1500\nframes 1\n" + expectSeen +
             "\"639028224015000000\"",
         60},
        {"clock 5\nlaunch\nframes 60\n" + expectSeen + "\"10000005\"", 60},
        {"launch\nframes 30\nclock hold\nframes 30\nclock run\nframes 30\n" + expectSeen +
             "\"639028224010000000\"",
         60},
    };
    for (const Case& c : cases) {
        const RunResult r = runText(c.script, c.fps);
        EXPECT_EQ(r.outcome, kPassed) << c.script << " at " << c.fps << " fps: " << r.err;
    }
}

// Error, unlike Failed, means that the script itself cannot be carried out: an unknown name, a
// value of the wrong kind or a number out of range. A scene that exists but is not current gives
// Failed in the test above, while the unknown scene "Nowhere" gives Error here.
TEST(ScriptRunner, BadArgumentsAndUnknownNamesAreErrorsWithTheirLine) {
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
        {"launch\nframes 1\npress @Root/Label",
         "t.play:3: @Root/Label has no rectangle on a canvas"},
        {"launch\nframes 1\npress @Root/Nope", "t.play:3: "},
        {"launch\nframes 1\nexpect @No/Such.active true", "t.play:3: "},
        {"launch\nframes 1\ncall ScriptProbe.Add \"x\"", "t.play:3: "},
        {"launch\nframes 1\ncall ScriptProbe.Add", "t.play:3: "},
        {"set ScriptProbe::nothing 1", "t.play:1: "},
        {"expect count Nothing 1", "t.play:1: "},
        {"frames x", "t.play:1: "},
        // A value that cannot be of the member's kind is the script's fault, not the game's.
        {"launch\nframes 1\nexpect ScriptProbe.flag maybe", "t.play:3: \"maybe\" is not a bool"},
        {"launch\nframes 1\nexpect ScriptProbe.flag 1", "t.play:3: \"1\" is not a bool"},
        {"launch\nframes 1\nexpect ScriptProbe.count \"0\"", "t.play:3: an int is needed"},
        {"launch\nframes 1\nexpect ScriptProbe.label int 1", "t.play:3: a string is needed"},
        {"launch\nframes 1\nexpect ScriptProbe.size (1.5,2,0)", "t.play:3: \"(1.5,2,0)\" is not"},
        {"launch\nframes 1\nexpect ScriptProbe.numbers 1",
         "t.play:3: ScriptProbe.numbers is a list"},
        {"launch\nframes 1\nexpect ScriptProbe.target @Root/Nowhere", "t.play:3: no object at"},
        {"launch\nframes 1\nexpect ScriptProbe.target int 1", "t.play:3: a path or absent"},
        {"launch\nframes 1\ncall ScriptProbe.Bump 5",
         "t.play:3: ScriptProbe.Bump takes no argument"},
        {"launch\nframes 1\ncall ScriptProbe.Add float 1.5",
         "t.play:3: ScriptProbe.Add takes int, not float 1.5"},
        {"launch\nframes 1\nset ScriptProbe.speed 1e39", "t.play:3: \"1e39\" is not a decimal"},
        {"clock 9223372036854775807\nclock +9223372036854775807", "t.play:2: clock +"},
        {"wait 1e300", "t.play:1: wait"},
        {"host reward", "t.play:1: host reward: no rewarded-video request is pending"},
        {"launch\nframes 1\nexpect ScriptProbe.label between 0 1",
         "t.play:3: ScriptProbe.label holds no number: string \"start\""},
        {"launch\nframes 1\nset ScriptProbe.count from ScriptProbe.label",
         "t.play:3: an int is needed, not string \"start\""},
        {"launch\nframes 1\nset ScriptProbe.numbers from ScriptProbe.label",
         "t.play:3: a list is needed, not string \"start\""},
        {"launch\nframes 1\nset ScriptProbe.caption from @Root/Button",
         "t.play:3: \"Root/Button\" has no Text"},
        {"launch\nframes 1\nset ScriptProbe.count from ScriptProbe.nothing",
         "t.play:3: ScriptProbe has no field"},
        {"launch\nframes 1\nexpect ScriptProbe.Nothing.x 1",
         "t.play:3: ScriptProbe has no field, property or component type \"Nothing\""},
        {"launch\nframes 1\nexpect @Nowhere.active true",
         "t.play:3: no object at path \"Nowhere\""},
        {"launch\nframes 1\nset @Root.rotation (0,0)",
         "t.play:3: \"(0,0)\" is not a vector (x,y,z)"},
        {"launch\nframes 1\ninstantiate Nothing at 0 0 0",
         "t.play:3: no template \"Nothing\" in the content"},
        {"launch\nframes 1\ninstantiate @Nowhere at 0 0 0",
         "t.play:3: no object at path \"Nowhere\""},
        {"launch\nframes 1\ncreate @Root", "t.play:3: an object at path \"Root\" exists already"},
        {"launch\nframes 1\ncreate @Nope/X", "t.play:3: no object at path \"Nope\""},
        {"launch\nframes 1\ncreate @Root/X Nothing", "t.play:3: no component type \"Nothing\""},
    };
    for (const Case& c : cases) {
        const RunResult r = runText(c.script);
        EXPECT_EQ(r.outcome, kError) << c.script;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the output begins with the message and leaves the rest of the line free.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.script << " -> " << r.err;
    }
}

// Text from `print` can be pasted after `expect` and will hold. The same table therefore builds
// two scripts, one that prints each value and one that expects the printed form.
TEST(ScriptRunner, PrintWritesWhatExpectTakes) {
    struct Case {
        const char* what;  // after `print` and `expect`
        const char* printed;
    };
    // Plain values are printed with their kind, vectors and the scene without one, and a key that
    // was never set as absent. Quotes and backslashes inside a string come out escaped again, and
    // 0.1 is printed short although a float only holds it approximately.
    const Case cases[] = {
        {"ScriptProbe.count", "int 0"},
        {"ScriptProbe.speed", "float 1.5"},
        {"ScriptProbe.label", "string \"start\""},
        {"ScriptProbe.flag", "bool true"},
        {"@Root.position", "(0,0,0)"},
        {"@Root.rotation", "(0,0,0)"},
        {"ScriptProbe.size", "(1.5,2)"},
        {"ScriptProbe.tint", "(1,0.5,0,1)"},
        {"ScriptProbe.target", "string \"Root/Panel\""},
        {"ScriptProbe.caption", "string \"Root/Label:Text\""},
        {"ScriptProbe::total", "int 7"},
        {"store none", "absent"},
        {"store f", "float 0.1"},
        {"store s", "string \"a \\\"b\\\" \\\\ 时\""},
        {"scene", "\"Start\""},
    };
    // Both scripts start with the same lines, so they look at equal state although they run as two
    // separate sessions.
    const std::string head =
        "store set f float 0.1\nstore set s string \"a \\\"b\\\" \\\\ 时\"\nlaunch\nframes 1\n";
    std::string prints = head;
    std::string expects = head;
    std::string printed;
    for (const Case& c : cases) {
        prints += std::string("print ") + c.what + "\n";
        expects += std::string("expect ") + c.what + " " + c.printed + "\n";
        printed += std::string(c.printed) + "\n";
    }
    const RunResult print = runText(prints);
    EXPECT_EQ(print.outcome, kPassed) << print.err;
    // An exact comparison: one line for each `print`, in script order, and nothing else on the
    // output stream.
    EXPECT_EQ(print.out, printed);
    const RunResult expect = runText(expects);
    EXPECT_EQ(expect.outcome, kPassed) << expect.err;
}

// Neither class-wide fields nor stored keys pass from one run to the next, even in one process
// with the same content. The tests above rely on this, as many expect `total` to start at 7.
TEST(ScriptRunner, EachScriptStartsFresh) {
    // Asserted, not just expected, because the second run shows nothing unless the first one
    // really made its changes.
    ASSERT_EQ(runText("set ScriptProbe::total 1\nstore set k int 1").outcome, kPassed);
    const RunResult r = runText("expect ScriptProbe::total 7\nexpect store k absent");
    EXPECT_EQ(r.outcome, kPassed) << r.err;
}

}  // namespace

namespace {

// The command line over the game's real content, in a folder of scripts of its own.
class ScriptCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // `mkdtemp` replaces the six X characters in place, so the path must be a writable string
        // that ends in them, and it holds the real folder name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "sl-script-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Removes the scripts and any store kept in the folder as well, so nothing a test wrote here
    // is left for the next one.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Returns the full path, which a test both passes on the command line and looks for at the
    // start of error messages.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    // Runs strikeline-script with `args`; returns its exit status and stderr.
    std::pair<int, std::string> run(std::vector<std::string> args) const {
        // Placed ahead of the caller's arguments, so each test names only its own options and
        // scripts. The first entry stands for the program name, as in a real argument list.
        args.insert(args.begin(),
                    {"strikeline-script", "--quiet", "--content", STRIKELINE_CONTENT_DIR});
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, which must not grow or change from here
        // until the call returns.
        for (std::string& a : args) argv.push_back(a.data());
        ::testing::internal::CaptureStderr();
        // Runs in this process, so the exit status is simply the return value. Standard error is
        // captured around the call and must be collected after it, which also ends the capture.
        const int status = sl::script::scriptMain(static_cast<int>(argv.size()), argv.data());
        return {status, ::testing::internal::GetCapturedStderr()};
    }

    std::filesystem::path dir_;
};

// Status 0 means that all passed, 1 that an expectation failed and 2 that something could not be
// run. A bad script does not stop the ones after it.
TEST_F(ScriptCommand, EveryScriptRunsAndTheWorstStatusIsReturned) {
    const std::string ok = write("ok.play", "launch\nframes 1\nexpect scene Splash\n");
    const std::string fails = write("fails.play", "launch\nframes 1\nexpect scene MainMenu\n");
    const std::string bad = write("bad.play", "frames x\n");
    const std::string missing = (dir_ / "missing.play").string();
    // A folder with a script's name exists but cannot be read as a script, which is a different
    // case from the missing file.
    std::filesystem::create_directory(dir_ / "folder.play");
    const std::string folder = (dir_ / "folder.play").string();

    // The failing script stands in the middle, so a final count of 2 passed shows that the third
    // was still run, and status 1 that its success did not hide the failure.
    auto [status, err] = run({ok, fails, ok});
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find(fails + ":3: expected \"MainMenu\", got \"Splash\"\n"), std::string::npos)
        << err;
    // The leading line feed makes sure that the summary stands on a line of its own.
    EXPECT_TRUE(err.ends_with("\n2 passed, 1 failed\n")) << err;

    // The order matters: the last script alone would give 1, so a status of 2 shows that the
    // highest is kept and not the latest. Failures and errors are counted together, which makes 4
    // failed.
    std::tie(status, err) = run({missing, ok, bad, folder, fails});
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find(missing + ": cannot read the script"), std::string::npos) << err;
    EXPECT_NE(err.find(bad + ":1: frames:"), std::string::npos) << err;
    EXPECT_NE(err.find(folder + ": cannot read the script"), std::string::npos) << err;
    EXPECT_TRUE(err.ends_with("1 passed, 4 failed\n")) << err;

    EXPECT_EQ(run({ok}).first, 0);
}

// The script itself would pass, so a status of 2 can only come from the command line: no script, a
// frame rate of 0, an unknown option, a missing content folder or a folder given as the store.
TEST_F(ScriptCommand, BadCommandLinesAreRefused) {
    const std::string ok = write("ok.play", "launch\n");
    EXPECT_EQ(run({}).first, 2);
    EXPECT_EQ(run({"--fps", "0", ok}).first, 2);
    EXPECT_EQ(run({"--bogus", ok}).first, 2);
    EXPECT_EQ(run({"--content", (dir_ / "none").string(), ok}).first, 2);
    // A folder given as the store is refused, and left where it is.
    std::filesystem::create_directory(dir_ / "store");
    EXPECT_EQ(run({"--store", (dir_ / "store").string(), ok}).first, 2);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "store"));
}

// With `--store`, scripts share one file: the reader finds the 5 that the writer before it stored,
// and finds it again in a second command.
TEST_F(ScriptCommand, AGivenStoreIsSharedByTheScriptsAndKept) {
    const std::string store = (dir_ / "kept.db").string();
    const std::string writes = write("w.play", "store set k int 5\n");
    const std::string reads = write("r.play", "expect store k int 5\n");
    EXPECT_EQ(run({"--store", store, writes, reads}).first, 0);
    EXPECT_EQ(run({"--store", store, reads}).first, 0);
    EXPECT_EQ(run({reads}).first, 1);  // without it, every script starts empty
}

// A file-size limit stands in for a disk that fills during the session: the script's checks
// all hold, yet its changes are lost, so it fails and says why.
TEST_F(ScriptCommand, ASessionWhoseChangesCannotBeSavedFails) {
    const std::string store = (dir_ / "full.db").string();
    // Creates the store with a small value first. Its size is the starting point for the limit
    // below, and its `k` is what the large script reads back.
    ASSERT_EQ(run({"--store", store, write("w.play", "store set k int 5\n")}).first, 0);
    // The stored string takes 262144 bytes, four times the 65536 that the limit leaves for growth,
    // so saving it cannot succeed. The `expect` still holds.
    const std::string big =
        write("big.play", "store set big string " + std::string(256 * 1024, 'x') +
                              "\nframes 1\nexpect store k int 5\n");
    // Run in a child process because the limit applies to the whole process: set here, it would
    // also bind the tests that follow.
    const sl::test::Child child = sl::test::spawn([&](int out) {
        // Sends the child's standard error to the parent. The values 97 and 96 differ from the
        // runner's own statuses, so a failed setup is not mistaken for the result under test.
        if (dup2(out, STDERR_FILENO) < 0) return 97;
        const rlim_t limit = std::filesystem::file_size(store) + 64 * 1024;
        // The soft and the hard limit are both lowered.
        const rlimit fsize{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fsize) != 0) return 96;
        std::vector<std::string> args = {
            "strikeline-script", "--quiet", "--content", STRIKELINE_CONTENT_DIR,
            "--store",           store,     big};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return sl::script::scriptMain(static_cast<int>(argv.size()), argv.data());
    });
    // Read to the end before waiting, so a child with much to write is not left blocked while the
    // parent waits for it to finish.
    const std::string err = sl::test::readAll(child.output);
    const int status = sl::test::waitFor(child.pid);
    // Writing past the limit raises SIGXFSZ, which by default kills the process. This check shows
    // that the child ended by itself, and only then does its exit status mean anything.
    ASSERT_TRUE(WIFEXITED(status)) << status << ": " << err;
    // 2 and not 1, since no expectation was false: the session could not be completed as asked.
    // The script is still counted as failed in the summary.
    EXPECT_EQ(WEXITSTATUS(status), 2) << err;
    EXPECT_NE(err.find(big + ": the session's last changes could not be saved to " + store),
              std::string::npos)
        << err;
    EXPECT_TRUE(err.ends_with("0 passed, 1 failed\n")) << err;
}

}  // namespace
