// The tree-change rule: every change of the object tree, made from every hook that can run
// during a walk of it, takes effect at its defined moment or is refused with a log line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/Button.hpp"
#include "tests/runtime/RuntimeTestSupport.hpp"

namespace sl::rt_test {
namespace {

enum class Change { Create, Destroy, AddComponent, RemoveComponent, Reparent, Activate, Load };
enum class From {
    OnCreate,
    OnEnable,
    OnDisable,
    OnFirstFrame,
    OnFrame,
    OnDestroy,        // the object is destroyed
    OnSceneTeardown,  // onDestroy while a scene change tears the scene down
    Routine,
    HostCallBack,
    ButtonHandler,
};

std::string_view nameOf(Change c) {
    constexpr std::string_view kNames[] = {"create",           "destroy",   "add component",
                                           "remove component", "re-parent", "activate",
                                           "load scene"};
    return kNames[static_cast<int>(c)];
}
std::string_view nameOf(From f) {
    constexpr std::string_view kNames[] = {"onCreate",
                                           "onEnable",
                                           "onDisable",
                                           "onFirstFrame",
                                           "onFrame",
                                           "onDestroy",
                                           "onDestroy (scene change)",
                                           "routine",
                                           "host call-back",
                                           "button handler"};
    return kNames[static_cast<int>(f)];
}

// The hook name the probe reports for each source.
std::string_view hookOf(From f) {
    switch (f) {
        case From::OnCreate:
            return "onCreate";
        case From::OnEnable:
            return "onEnable";
        case From::OnDisable:
            return "onDisable";
        case From::OnFirstFrame:
            return "onFirstFrame";
        case From::OnFrame:
            return "onFrame";
        case From::OnDestroy:
        case From::OnSceneTeardown:
            return "onDestroy";
        case From::Routine:
            return "routine";
        case From::HostCallBack:
        case From::ButtonHandler:
            return "Act";
    }
    return "";
}

Routine actNextFrame(RtProbe& self) {
    co_await nextFrame();
    if (self.act) self.act(self, "routine");
}

class RuntimeTreeChangeTest : public RuntimeFixture {
protected:
    // "A": Actor (makes the change once, from the hook under test), Other, Sleeper (switched
    // off) and a button bound to Actor. "B" and "C" hold one object each.
    void build(Change change, From from) {
        change_ = change;
        from_ = from;
        scenes.add("A", [this](Runtime& rt, Scene&) {
            RtProbe& actor = probe(rt.createObject("Actor"), "Actor");
            actor.journalFrames = false;
            actor.act = [this](RtProbe& self, std::string_view hook) {
                if (hook == "onFirstFrame" && from_ == From::Routine)
                    self.startRoutine("act", actNextFrame(self));
                if (done_ || hook != hookOf(from_)) return;
                done_ = true;
                perform(self);
            };
            probe(rt.createObject("Other")).journalFrames = false;
            GameObject& sleeper = rt.createObject("Sleeper");
            sleeper.setActive(false);
            probe(sleeper);
            Button& button = *rt.createObject("Press").addComponent<Button>();
            button.target = rt.objectAtPath("Actor");
            button.operation = "Act";
            button.argumentKind = "string";
        });
        scenes.add("B", [](Runtime& rt, Scene&) { rt.createObject("InB"); });
        scenes.add("C", [](Runtime& rt, Scene&) { rt.createObject("InC"); });
    }

    void perform(RtProbe& actor) {
        Runtime& r = actor.runtime();
        GameObject* other = findOther();
        switch (change_) {
            case Change::Create:
                probe(r.createObject("Made")).journalFrames = false;
                break;
            case Change::Destroy:
                r.destroy(*other);
                break;
            case Change::AddComponent:
                probe(actor.gameObject()).journalFrames = false;
                break;
            case Change::RemoveComponent:
                r.destroy(*other->getComponent<RtProbe>());
                break;
            case Change::Reparent:
                other->setParent(&actor.gameObject());
                break;
            case Change::Activate:
                r.objectAtPath("Sleeper")->setActive(true);
                break;
            case Change::Load:
                r.loadScene("B");
                break;
        }
    }

    GameObject* findOther() const {
        if (GameObject* o = runtime->objectAtPath("Other")) return o;
        return runtime->objectAtPath("Actor/Other");
    }

    // Frame 1 loads "A"; the hook under test fires in frame 1 or 2; frames 3 and 4 follow.
    void run() {
        start().launch();
        frames(1);
        GameObject* actor = rt().objectAtPath("Actor");
        ASSERT_NE(actor, nullptr);
        switch (from_) {
            case From::OnDisable:
            case From::OnDestroy:
                rt().destroy(*actor);
                break;
            case From::OnSceneTeardown:
                rt().loadScene("C");
                break;
            case From::HostCallBack:
                rt().post({"Actor", "Act", ""});
                break;
            case From::ButtonHandler:
                EXPECT_TRUE(rt().objectAtPath("Press")->getComponent<Button>()->click());
                break;
            default:
                break;
        }
        frames(3);
        ASSERT_TRUE(done_) << "the hook never ran";
    }

    // What became of the object the change concerns.
    std::string outcome() const {
        auto state = [](const GameObject* o) -> std::string {
            if (!o) return "none";
            return o->activeInHierarchy() ? "active" : "inactive";
        };
        auto probes = [](const GameObject* o) -> std::string {
            if (!o) return "none";
            int n = 0;
            for (const auto& c : o->components()) n += dynamic_cast<RtProbe*>(c.get()) ? 1 : 0;
            return fmt::format("probes={}", n);
        };
        switch (change_) {
            case Change::Create:
                return state(runtime->objectAtPath("Made"));
            case Change::Destroy:
                return state(findOther());
            case Change::AddComponent:
                return probes(runtime->objectAtPath("Actor"));
            case Change::RemoveComponent:
                return probes(findOther());
            case Change::Reparent:
                if (runtime->objectAtPath("Actor/Other")) return "under Actor";
                return runtime->objectAtPath("Other") ? "root" : "none";
            case Change::Activate:
                return state(runtime->objectAtPath("Sleeper"));
            case Change::Load:
                return runtime->activeScene()->name();
        }
        return "";
    }

    // Every component the runtime still walks belongs to a live object that holds it.
    void expectTreeSound() const {
        for (const Component* c : runtime->components()) {
            const GameObject& o = c->gameObject();
            bool held = false;
            for (const auto& mine : o.components()) held = held || mine.get() == c;
            EXPECT_TRUE(held) << o.name();
        }
    }

    Change change_ = Change::Create;
    From from_ = From::OnCreate;
    bool done_ = false;
};

struct Case {
    Change change;
    From from;
    std::string outcome;  // after frame 4
    std::string refusal;  // part of the log line that refuses or redirects the change; "" none
};

// Changes take effect at once (create, add, re-parent, activate), at step 9 (destroy, remove),
// or at step 1 of the next frame (load). While an object's destruction takes effect, what is
// created on it or added to it goes with it without hooks, and it can't be moved or switched
// on; while a scene is torn down, what is created in it goes with it.
const std::vector<Case> kCases = [] {
    const std::vector<From> froms{From::OnCreate,        From::OnEnable, From::OnDisable,
                                  From::OnFirstFrame,    From::OnFrame,  From::OnDestroy,
                                  From::OnSceneTeardown, From::Routine,  From::HostCallBack,
                                  From::ButtonHandler};
    auto dyingActor = [](From f) {
        return f == From::OnDisable || f == From::OnDestroy || f == From::OnSceneTeardown;
    };
    std::vector<Case> cases;
    for (From f : froms) {
        const bool teardown = f == From::OnSceneTeardown;
        cases.push_back({Change::Create, f, teardown ? "none" : "active",
                         teardown ? "goes with the scene" : ""});
        cases.push_back({Change::Destroy, f, "none", ""});
        cases.push_back({Change::AddComponent, f, dyingActor(f) ? "none" : "probes=2",
                         dyingActor(f) ? "goes with the object" : ""});
        cases.push_back({Change::RemoveComponent, f, teardown ? "none" : "probes=0", ""});
        cases.push_back({Change::Reparent, f,
                         teardown ? "none" : (dyingActor(f) ? "root" : "under Actor"),
                         dyingActor(f) ? "can't be re-parented" : ""});
        cases.push_back({Change::Activate, f, teardown ? "none" : "active", ""});
        cases.push_back({Change::Load, f, "B", ""});
    }
    return cases;
}();

TEST_F(RuntimeTreeChangeTest, EveryChangeFromEveryHookHasADefinedOutcome) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(fmt::format("{} from {}", nameOf(c.change), nameOf(c.from)));
        scenes = SceneCatalogue{};
        log.clear();
        done_ = false;
        build(c.change, c.from);
        run();
        EXPECT_EQ(outcome(), c.outcome);
        expectTreeSound();
        bool refused = false;
        for (const std::string& line : log.lines())
            refused = refused || line.find(c.refusal.empty() ? "being destroyed" : c.refusal) !=
                                     std::string::npos;
        EXPECT_EQ(refused, !c.refusal.empty()) << testing::PrintToString(log.lines());
        runtime.reset();
    }
}

// A copy made from onDestroy while the scene is torn down goes with it, like a new object.
TEST_F(RuntimeTreeChangeTest, CopyMadeDuringSceneTeardownGoesWithTheScene) {
    scenes.add("A", [](Runtime& rt, Scene&) {
        GameObject& model = rt.createObject("Model");
        probe(model);
        probe(rt.createObject("Spawner")).act = [](RtProbe& self, std::string_view hook) {
            if (hook != "onDestroy") return;
            Runtime& r = self.runtime();
            GameObject& copy = r.instantiate(*r.objectAtPath("Model"));
            copy.setName("Copy");
        };
    });
    scenes.add("B", [](Runtime& rt, Scene&) { rt.createObject("InB"); });
    start().launch();
    frames(1);
    rt().loadScene("B");
    frames(2);
    EXPECT_EQ(rt().objectAtPath("Copy"), nullptr);
    EXPECT_EQ(rt().objectAtPath("Model"), nullptr);
    expectTreeSound();
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](const std::string& l) {
        return l.find("goes with the scene") != std::string::npos;
    }));
}

// An object marked to survive from onDestroy of another while the scene is torn down is
// rescued: it starts in the scene of survivors.
TEST_F(RuntimeTreeChangeTest, ObjectMarkedToSurviveDuringTeardownIsRescued) {
    scenes.add("A", [](Runtime& rt, Scene&) {
        probe(rt.createObject("First")).act = [](RtProbe& self, std::string_view hook) {
            if (hook != "onDestroy") return;
            Runtime& r = self.runtime();
            r.markSurvivesSceneLoads(*r.objectAtPath("Last"));
            GameObject& made = r.createObject("Made");
            probe(made);
            r.markSurvivesSceneLoads(made);
        };
        probe(rt.createObject("Last"));
    });
    scenes.add("B", [](Runtime& rt, Scene&) { rt.createObject("InB"); });
    start().launch();
    frames(1);
    take();
    rt().loadScene("B");
    frames(1);
    ASSERT_NE(rt().objectAtPath("Last"), nullptr);
    ASSERT_NE(rt().objectAtPath("Made"), nullptr);
    EXPECT_TRUE(rt().objectAtPath("Last")->activeInHierarchy());
    EXPECT_TRUE(rt().objectAtPath("Made")->activeInHierarchy());
    EXPECT_EQ(rt().objectAtPath("Made")->scene(), &rt().survivors());
    const Journal journal = takeEvents();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Last.onDestroy@2"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Made.onFirstFrame@2"), 1);
    expectTreeSound();
}

}  // namespace
}  // namespace sl::rt_test
