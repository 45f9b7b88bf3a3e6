// The frame, the lifecycle hooks, time, timed routines and invocations.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/models/Animation.hpp"
#include "tests/runtime/RuntimeTestSupport.hpp"

namespace sl::rt_test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class RuntimeLifecycleTest : public RuntimeFixture {
protected:
    // Works on rt() directly, so the calling test must have run start() first.
    void destroyLeavesTheRestInCreationOrder(int padding);
};

// "Levels" holds three switched-off groups (L3's probe also starts disabled) and "Always" is an
// ordinary active object.
void buildLevels(Runtime& rt, Scene&) {
    GameObject& levels = rt.createObject("Levels");
    for (const char* name : {"L1", "L2", "L3"}) {
        GameObject& level = rt.createObject(name, &levels);
        // Switched off before the probe is added; on an active object the probe would get its
        // onCreate too early for the tests that wait for the first activation.
        level.setActive(false);
        probe(level).setEnabled(std::string_view(name) != "L3");
    }
    probe(rt.createObject("Always"));
}

// Activation runs onCreate and onEnable inside setActive, so they carry the number of the frame
// already done, while onFirstFrame and onFrame wait for the next frame. L2 then steps before
// Always, although it was switched on later, because its probe was added earlier.
TEST_F(RuntimeLifecycleTest, SwitchedOffGroupIsCreatedOnFirstActivationOnly) {
    scenes.add("Levels", buildLevels);
    start().launch();
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Always.onCreate@1", "Always.onEnable@1",
                                    "Always.onFirstFrame@1", "Always.onFrame@1"));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Always.onFrame@2"));

    GameObject* l2 = rt().objectAtPath("Levels/L2");
    ASSERT_NE(l2, nullptr);
    l2->setActive(true);
    EXPECT_THAT(take(), ElementsAre("L2.onCreate@2", "L2.onEnable@2"));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("L2.onFirstFrame@3", "L2.onFrame@3", "Always.onFrame@3"));

    // Switching off and on again is no new creation and no new first frame.
    l2->setActive(false);
    EXPECT_THAT(take(), ElementsAre("L2.onDisable@3"));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Always.onFrame@4"));
    l2->setActive(true);
    EXPECT_THAT(take(), ElementsAre("L2.onEnable@4"));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("L2.onFrame@5", "Always.onFrame@5"));
    // The count covers Always and L2. Switching L2 off and on added nothing, and L1 and L3 have
    // not been created yet.
    EXPECT_EQ(rt().shared<RtShared>().created, 2);

    // Destroying the groups: only a component that was created gets onDestroy.
    GameObject* l3 = rt().objectAtPath("Levels/L3");
    ASSERT_NE(l3, nullptr);
    // The object is active now but its probe is still disabled, so it is created without being
    // enabled.
    l3->setActive(true);
    EXPECT_THAT(take(), ElementsAre("L3.onCreate@5"));
    // Destruction takes effect in the coming frame, after the frame steps, which is why L2 still
    // gets onFrame@6. L3 was never enabled and so gets onDestroy without onDisable, and L1 was
    // never created and gets neither. The order of the teardown hooks is deliberately left open by
    // the matcher.
    rt().destroy(*rt().objectAtPath("Levels"));
    frames(1);
    EXPECT_THAT(take(),
                testing::UnorderedElementsAre("L2.onFrame@6", "Always.onFrame@6", "L2.onDisable@6",
                                              "L2.onDestroy@6", "L3.onDestroy@6"));
}

TEST_F(RuntimeLifecycleTest, DisabledComponentGetsNoFrameStepsAndItsFirstFrameWaitsForIt) {
    scenes.add("Levels", buildLevels);
    start().launch();
    frames(1);
    take();

    GameObject* l3 = rt().objectAtPath("Levels/L3");
    ASSERT_NE(l3, nullptr);
    // Activating the object creates the disabled probe, and the frame after passes it by. Its
    // first frame is not lost but comes once the component is enabled, in frame 3.
    l3->setActive(true);
    frames(1);
    EXPECT_THAT(take(), ElementsAre("L3.onCreate@1", "Always.onFrame@2"));

    RtProbe* p3 = l3->getComponent<RtProbe>();
    p3->setEnabled(true);
    EXPECT_THAT(take(), ElementsAre("L3.onEnable@2"));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("L3.onFirstFrame@3", "L3.onFrame@3", "Always.onFrame@3"));

    RtProbe* always = rt().findObject("Always")->getComponent<RtProbe>();
    always->setEnabled(false);
    always->setEnabled(false);  // unchanged: no second hook
    EXPECT_THAT(take(), ElementsAre("Always.onDisable@3"));
    // Only Always is disabled; L3 keeps stepping, so one component's state does not hold up the
    // walk for others.
    frames(1);
    EXPECT_THAT(take(), ElementsAre("L3.onFrame@4"));
    always->setEnabled(true);
    EXPECT_THAT(take(), ElementsAre("Always.onEnable@4"));
}

// Probes are created in the order Sleeper, C, A, B, Sleeper2 (not the order of their objects).
// During A's onFrame of frame 2, a probe is added to "Holder" and both sleepers are switched on.
TEST_F(RuntimeLifecycleTest, FrameStepsRunInCreationOrderAndLateComersStartNextFrame) {
    scenes.add("Order", [](Runtime& rt, Scene&) {
        GameObject& sleeper = rt.createObject("Sleeper");
        sleeper.setActive(false);
        probe(sleeper);
        GameObject& a = rt.createObject("A");
        GameObject& b = rt.createObject("B");
        GameObject& c = rt.createObject("C");
        rt.createObject("Holder");
        // C's probe is added before A's and B's although its object was made last, so the expected
        // order C, A, B can come only from the components.
        probe(c);
        probe(a).act = [](RtProbe& self, std::string_view hook) {
            Runtime& rt = self.runtime();
            // The callback runs for each hook of A; this lets it act once, in the middle of the
            // frame 2 walk.
            if (hook != "onFrame" || rt.time().frameCount != 2) return;
            probe(*rt.findObject("Holder"));
            rt.objectAtPath("Sleeper")->setActive(true);
            rt.objectAtPath("Sleeper2")->setActive(true);
        };
        probe(b);
        GameObject& sleeper2 = rt.createObject("Sleeper2");
        sleeper2.setActive(false);
        probe(sleeper2);
    });
    start().launch();
    frames(1);
    const Journal first = take();
    EXPECT_THAT(select(first, "onFirstFrame"),
                ElementsAre("C.onFirstFrame@1", "A.onFirstFrame@1", "B.onFirstFrame@1"));
    EXPECT_THAT(select(first, "onFrame"), ElementsAre("C.onFrame@1", "A.onFrame@1", "B.onFrame@1"));

    frames(1);
    // The newcomers are created and enabled on the spot, so their hooks stand between A's and B's
    // onFrame. None of them steps in this frame, not even Sleeper2 and Holder, whose turns would
    // come after B.
    EXPECT_THAT(take(), ElementsAre("C.onFrame@2", "A.onFrame@2", "Holder.onCreate@2",
                                    "Holder.onEnable@2", "Sleeper.onCreate@2", "Sleeper.onEnable@2",
                                    "Sleeper2.onCreate@2", "Sleeper2.onEnable@2", "B.onFrame@2"));
    frames(1);
    // First frames run for the newcomers before any onFrame of the frame. Both lists follow
    // component creation: Sleeper's probe is the oldest and now leads even C, while Holder's was
    // added during frame 2 and comes last, although it was enabled before both sleepers.
    EXPECT_THAT(take(), ElementsAre("Sleeper.onFirstFrame@3", "Sleeper2.onFirstFrame@3",
                                    "Holder.onFirstFrame@3", "Sleeper.onFrame@3", "C.onFrame@3",
                                    "A.onFrame@3", "B.onFrame@3", "Sleeper2.onFrame@3",
                                    "Holder.onFrame@3"));
}

// Only components whose type has a step are walked, and switching one during a walk means
// what it would for a walk over all of them: on its turn it runs if it is live then.
class RtFrameOnly : public Component {
public:
    static constexpr std::string_view kTypeName = "RtFrameOnly";
    static void describe(TypeTable<RtFrameOnly>&) {}

protected:
    // Overriding this one hook is what gives the type its single step, kStepFrame, as the next
    // test checks.
    void onFrame() override { note(*this, gameObject().name(), "onFrame"); }
};

TEST_F(RuntimeLifecycleTest, FrameWalksVisitTheComponentsWithThatStepWhileTheyAreLive) {
    // `steps` is a set of bits per type: RtProbe has all of them, RtLinks none, and a type without
    // the frame bit is left out of the frame walk.
    EXPECT_EQ(typeOf<RtProbe>().steps, kEveryStep);
    EXPECT_EQ(typeOf<RtLinks>().steps, 0u);
    EXPECT_EQ(typeOf<RtFrameOnly>().steps, kStepFrame);

    scenes.add("Walk", [](Runtime& rt, Scene&) {
        RtProbe& first = probe(rt.createObject("A"));
        rt.createObject("B").addComponent<RtFrameOnly>();
        rt.createObject("C").addComponent<RtFrameOnly>();
        GameObject& d = rt.createObject("D");
        d.addComponent<RtFrameOnly>()->setEnabled(false);
        rt.createObject("E").addComponent<RtFrameOnly>();
        first.act = [](RtProbe& self, std::string_view hook) {
            Runtime& rt = self.runtime();
            if (hook != "onFrame" || rt.time().frameCount != 2) return;
            rt.objectAtPath("B")->setActive(false);  // before its turn: skipped
            rt.objectAtPath("C")->setActive(false);  // off and on again: runs on its turn
            rt.objectAtPath("C")->setActive(true);
            // Enabled before its turn too, but unlike C it has not had its first frame yet, so it
            // starts in frame 3 instead of joining this walk.
            rt.objectAtPath("D")->getComponent<RtFrameOnly>()->setEnabled(true);
            // Disabled before its turn and not enabled again, so E is missing from frame 2
            // onwards.
            rt.objectAtPath("E")->getComponent<RtFrameOnly>()->setEnabled(false);
        };
    });
    start().launch();
    frames(1);
    EXPECT_THAT(select(take(), "onFrame@"),
                ElementsAre("A.onFrame@1", "B.onFrame@1", "C.onFrame@1", "E.onFrame@1"));
    frames(1);
    EXPECT_THAT(select(take(), "onFrame@"), ElementsAre("A.onFrame@2", "C.onFrame@2"))
        << "D, switched on after step 4, has its first frame next frame";
    frames(1);
    EXPECT_THAT(select(take(), "onFrame@"),
                ElementsAre("A.onFrame@3", "C.onFrame@3", "D.onFrame@3"));
}

// Destroying some components, in one batch or in several, and whole objects with children,
// leaves the others in creation order; what a hook creates while its object dies goes too.
// With `padding` components more in the tree, each batch is a small part of it (the tree then
// finds each destroyed one rather than sweeping itself).
void RuntimeLifecycleTest::destroyLeavesTheRestInCreationOrder(int padding) {
    Runtime& rt = this->rt();
    GameObject& pad = rt.createObject("Pad");
    for (int i = 0; i < padding; ++i) pad.addComponent<RtFrameOnly>();
    std::vector<GameObject*> objects;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"})
        objects.push_back(&rt.createObject(name));
    // C2 is a grandchild of C and gets its component before the lettered objects do, so it leads
    // the list and must vanish later when C is destroyed, although C is third among the objects.
    GameObject& child = rt.createObject("C1", objects[2]);
    rt.createObject("C2", &child).addComponent<RtFrameOnly>();
    for (GameObject* o : objects) o->addComponent<RtFrameOnly>();
    objects[6]->addComponent<RtFrameOnly>();
    RtProbe& dying = probe(*objects[4]);
    // Adds a component to E while E is being torn down. If it survived, names() would show one
    // more entry for E at the end.
    dying.act = [](RtProbe& self, std::string_view hook) {
        if (hook == "onDestroy") self.gameObject().addComponent<RtFrameOnly>();
    };
    // Lists the owner of each component in the tree's own order, leaving out the padding. An
    // object appears once per component, so G and E come twice at first.
    const auto names = [&] {
        std::vector<std::string> out;
        for (const Component* c : rt.components())
            if (c->gameObject().name() != "Pad") out.push_back(c->gameObject().name());
        return out;
    };
    ASSERT_THAT(names(), ElementsAre("C2", "A", "B", "C", "D", "E", "F", "G", "G", "E"));
    // One batch of three kinds: a whole object, a lone component whose object stays, and the later
    // of G's two components. All three are taken out in the next frame.
    rt.destroy(*objects[0]);
    rt.destroy(*objects[2]->getComponent<RtFrameOnly>());
    rt.destroy(*objects[6]->components().back());
    frames(1);
    EXPECT_THAT(names(), ElementsAre("C2", "B", "D", "E", "F", "G", "E"));
    // The second batch takes E with both its components, and C, which has none left itself but
    // brings down C2 through C1.
    rt.destroy(*objects[4]);
    rt.destroy(*objects[2]);
    frames(1);
    EXPECT_THAT(names(), ElementsAre("B", "D", "F", "G"));
}

TEST_F(RuntimeLifecycleTest, DestroyedComponentsLeaveTheRestInCreationOrder) {
    start();
    destroyLeavesTheRestInCreationOrder(0);
}

TEST_F(RuntimeLifecycleTest, DestroyedComponentsLeaveTheRestInCreationOrderInALargeTree) {
    start();
    // The ten components under test plus 400 make 410, so a batch of three is a small share of the
    // tree; without padding it is three of ten. Both sizes must give the same lists.
    destroyLeavesTheRestInCreationOrder(400);
}

// ---- Time ----

TEST_F(RuntimeLifecycleTest, TimeScaleZeroFreezesRoutinesInvocationsAndPhysicsButNotFrameSteps) {
    start();
    RtProbe& p = probe(object("P"));
    // Keeps the per-frame entries out of the journal, so that an empty journal during the freeze
    // means no tick and no Ping.
    p.journalFrames = false;
    p.startRoutine("tick", ticker(p, "tick", 1.0f));
    p.invoke("Ping", 1.0f, 1.0f);
    take();

    frames(2);  // scaled 0.5
    take();
    const int physicsBeforeFreeze = p.physicsSteps;
    // Makes sure physics has run at all; otherwise the comparison after the freeze could pass as
    // zero equals zero.
    EXPECT_GT(physicsBeforeFreeze, 0);

    rt().setTimeScale(0.0f);
    // Twelve frames of 0.25 s make 3.0 s unscaled, while scaled time stays at the 0.5 s of the
    // first two. The frame steps count all twelve.
    frames(10);
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(p.physicsSteps, physicsBeforeFreeze);
    EXPECT_EQ(p.frameSteps, 12);
    EXPECT_DOUBLE_EQ(rt().time().scaledTime, 0.5);
    EXPECT_DOUBLE_EQ(rt().time().unscaledTime, 3.0);
    EXPECT_EQ(rt().time().deltaTime, 0.0f);
    EXPECT_EQ(rt().time().unscaledDeltaTime, kDt);

    rt().setTimeScale(1.0f);
    frames(2);  // scaled 1.0: the first second is over
    EXPECT_THAT(take(), ElementsAre("P.tick@14", "P.Ping@14"));
    // Both repeat each scaled second: four frames of 0.25 s bring scaled time from 1.0 to 2.0, so
    // the next calls fall in frame 18.
    frames(4);
    EXPECT_THAT(take(), ElementsAre("P.tick@18", "P.Ping@18"));
    // Physics follows scaled time, 2.0 s in total. One step of tolerance allows for a remainder
    // shorter than a step.
    EXPECT_NEAR(p.physicsSteps, 2.0 / Runtime::kFixedStep, 1.0);
    EXPECT_EQ(p.frameSteps, 18);
}

// A negative scale is stored as zero, so time stands still instead of running backwards.
TEST_F(RuntimeLifecycleTest, NegativeTimeScaleIsZero) {
    start();
    rt().setTimeScale(-2.0f);
    EXPECT_EQ(rt().timeScale(), 0.0f);
    frames(1);
    EXPECT_DOUBLE_EQ(rt().time().scaledTime, 0.0);
}

// ---- Timed routines ----

TEST_F(RuntimeLifecycleTest, RoutineRunsAtOnceToItsFirstWaitThenResumesOnSchedule) {
    start();
    RtProbe& p = probe(object("P"));
    p.journalFrames = false;
    take();

    // seconds(0) and nextFrame() each resume on the next frame; 0.5 s takes two frames of 0.25.
    p.startRoutine("r", scripted(p, "r", {0.0f, -1.0f, 0.5f}));
    EXPECT_THAT(take(), ElementsAre("P.r.start@0"));
    frames(4);
    EXPECT_THAT(take(),
                ElementsAre("P.onFirstFrame@1", "P.r.1@1", "P.r.2@2", "P.r.3@4", "P.r.end@4"));

    // Started in step 6, before this frame's routines run: still not resumed in this frame.
    p.act = [](RtProbe& self, std::string_view hook) {
        if (hook != "onFrame" || self.runtime().time().frameCount != 5) return;
        self.startRoutine("s", scripted(self, "s", {0.0f}));
        self.startRoutine("n", scripted(self, "n", {-1.0f}));
    };
    frames(2);
    // Each routine runs as far as it can before the next one is resumed, in the order they were
    // started, so "s" finishes before "n" goes on.
    EXPECT_THAT(take(), ElementsAre("P.s.start@5", "P.n.start@5", "P.s.1@6", "P.s.end@6", "P.n.1@6",
                                    "P.n.end@6"));
}

TEST_F(RuntimeLifecycleTest, StopRoutineStopsEveryRoutineOfThatNameOnly) {
    start();
    RtProbe& p = probe(object("P"));
    p.journalFrames = false;
    // Name and journal label differ on purpose: two routines share the name "a" but tick as a1 and
    // a2, so the journal can show that both were stopped.
    p.startRoutine("a", ticker(p, "a1", -1.0f));
    p.startRoutine("a", ticker(p, "a2", -1.0f));
    p.startRoutine("b", ticker(p, "b", -1.0f));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("P.onCreate@0", "P.onEnable@0", "P.onFirstFrame@1", "P.a1@1",
                                    "P.a2@1", "P.b@1"));
    p.stopRoutine("a");
    p.stopRoutine("none");  // not an error
    frames(1);
    EXPECT_THAT(take(), ElementsAre("P.b@2"));
    p.stopAllRoutines();
    frames(1);
    EXPECT_THAT(take(), IsEmpty());
}

// A child "C" under "Parent" runs a routine every frame; after frame 2 something happens to it.
// Deactivation ends the routine at once, destruction at the end of the next frame; disabling
// the component alone does not end it. Switching things back on does not revive an ended one.
TEST_F(RuntimeLifecycleTest, RoutinesEndOnDeactivationAndDestructionButNotOnDisable) {
    // `act` runs between frames 2 and 3 and gets whatever it may switch or destroy. The two
    // journals separate a routine that was only paused from one that has ended.
    struct Case {
        const char* what;
        std::function<void(Runtime&, GameObject& parent, GameObject& child, RtProbe&)> act;
        Journal ticksAfter;    // in frames 3 to 5
        Journal ticksRevived;  // in frames 6 and 7, after switching everything back on
    };
    const std::vector<Case> cases{
        {"component disabled",
         [](Runtime&, GameObject&, GameObject&, RtProbe& p) { p.setEnabled(false); },
         {"C.tick@3", "C.tick@4", "C.tick@5"},
         {"C.tick@6", "C.tick@7"}},
        {"object deactivated",
         [](Runtime&, GameObject&, GameObject& child, RtProbe&) { child.setActive(false); },
         {},
         {}},
        {"parent deactivated",
         [](Runtime&, GameObject& parent, GameObject&, RtProbe&) { parent.setActive(false); },
         {},
         {}},
        {"object destroyed",
         [](Runtime& rt, GameObject&, GameObject& child, RtProbe&) { rt.destroy(child); },
         {"C.tick@3"},
         {}},
        {"parent destroyed",
         [](Runtime& rt, GameObject& parent, GameObject&, RtProbe&) { rt.destroy(parent); },
         {"C.tick@3"},
         {}},
        {"component destroyed",
         [](Runtime& rt, GameObject&, GameObject&, RtProbe& p) { rt.destroy(p); },
         {"C.tick@3"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        GameObject& parent = object("Parent");
        GameObject& child = object("C", &parent);
        RtProbe& p = probe(child);
        p.journalFrames = false;
        p.startRoutine("tick", ticker(p, "tick", -1.0f));
        // Some cases destroy these objects, after which the plain references must not be used. A
        // Ref tests false once its object is gone, so the switching on below skips what no longer
        // exists.
        const Ref<GameObject> parentRef(&parent);
        const Ref<GameObject> childRef(&child);
        const Ref<RtProbe> probeRef(&p);
        frames(2);
        EXPECT_THAT(select(take(), ".tick@"), ElementsAre("C.tick@1", "C.tick@2"));

        c.act(rt(), parent, child, p);
        // Destruction leaves one last tick in frame 3, because the object lives until that frame's
        // end; deactivation takes effect at once and leaves none.
        frames(3);
        EXPECT_EQ(select(take(), ".tick@"), c.ticksAfter);

        if (parentRef) parentRef->setActive(true);
        if (childRef) childRef->setActive(true);
        if (probeRef) probeRef->setEnabled(true);
        frames(2);
        EXPECT_EQ(select(take(), ".tick@"), c.ticksRevived);
    }
}

// Switching the object off ends the routine, but the code already running goes on to its next
// wait: "c" is still noted and "d" must never be. waitFirst decides whether this happens while the
// runtime resumes the routine or before its first wait. The probe is held by reference, so it has
// to outlive the routine.
Routine switchOwnObjectOff(const RtProbe& p, bool waitFirst) {
    p.note("a");
    if (waitFirst) co_await nextFrame();
    p.note("b");
    p.gameObject().setActive(false);
    p.note("c");
    co_await nextFrame();
    p.note("d");
}

TEST_F(RuntimeLifecycleTest, RoutineThatSwitchesItsOwnObjectOffEndsCleanly) {
    for (const bool waitFirst : {true, false}) {
        SCOPED_TRACE(waitFirst ? "after a wait" : "before its first wait");
        start();
        RtProbe& p = probe(object("P"));
        take();
        p.startRoutine("off", switchOwnObjectOff(p, waitFirst));
        frames(1);
        if (waitFirst)
            EXPECT_THAT(takeEvents(), ElementsAre("P.a@0", "P.onFirstFrame@1", "P.b@1",
                                                  "P.onDisable@1", "P.c@1"));
        else
            EXPECT_THAT(takeEvents(), ElementsAre("P.a@0", "P.b@0", "P.onDisable@0", "P.c@0"));

        // Coming back on must not resume the routine at the wait after "c". Three frames give it
        // ample time to show, and the probe itself has to be working again.
        p.gameObject().setActive(true);
        frames(3);
        EXPECT_THAT(select(take(), ".d@"), IsEmpty());
        EXPECT_TRUE(p.isActiveAndEnabled());
    }
}

TEST_F(RuntimeLifecycleTest, RoutineOfAnInactiveObjectIsRefusedWithALogLine) {
    start();
    GameObject& off = object("Off", nullptr, false);
    RtProbe& p = probe(off);
    // Counted beforehand, since the log may already hold lines; the refusal must add exactly one,
    // naming the object. Nothing is journaled, so the routine did not even run to its first wait.
    const std::size_t lines = log.lines().size();
    p.startRoutine("r", scripted(p, "r", {}));
    EXPECT_THAT(take(), IsEmpty());
    ASSERT_EQ(log.lines().size(), lines + 1);
    EXPECT_THAT(log.lines().back(), testing::HasSubstr("\"Off\""));
}

// ---- Invocations ----

TEST_F(RuntimeLifecycleTest, InvocationsCountScaledTime) {
    start();
    RtProbe& p = probe(object("P"));
    p.journalFrames = false;
    take();
    rt().setTimeScale(0.5f);  // 0.125 s of scaled time per frame

    p.invoke("Ping", 0.0f);         // next frame
    p.invoke("Ping", 0.5f);         // frame 4
    p.invoke("Pong", 0.25f, 0.5f);  // frames 2, 6, 10, 14, ...
    // Pong starts after 0.25 s of scaled time, which is two frames of 0.125, and repeats every 0.5
    // s or four frames. The two Pings have no repeat interval and fire once each, the one with no
    // delay in frame 1 and not at once.
    frames(12);
    EXPECT_THAT(take(), ElementsAre("P.onFirstFrame@1", "P.Ping@1", "P.Pong@2", "P.Ping@4",
                                    "P.Pong@6", "P.Pong@10"));

    p.cancelInvoke("Pong");
    // Frames 13 to 16 include 14, when Pong would have been due again without the cancel.
    frames(4);
    EXPECT_THAT(take(), IsEmpty());

    const std::size_t lines = log.lines().size();
    p.invoke("Say", 0.0f);  // takes a string: not invocable
    p.invoke("Nope", 0.0f);
    frames(1);
    EXPECT_THAT(take(), IsEmpty());
    // One line for the operation that takes an argument and one for the unknown name; neither call
    // gets through.
    EXPECT_EQ(log.lines().size(), lines + 2);
}

// A type asked for by a base class, by its own class and by a class it is not: the answers
// are remembered per type, so the second round reads them back and must agree.
class CastBase : public Component {
public:
    static constexpr std::string_view kTypeName = "CastBase";
    static void describe(TypeTable<CastBase>&) {}
};
class CastLeaf final : public CastBase {
public:
    // Hides the inherited name; without it CastLeaf would go by CastBase's.
    static constexpr std::string_view kTypeName = "CastLeaf";
    static void describe(TypeTable<CastLeaf>&) {}
};

TEST_F(RuntimeLifecycleTest, GetComponentFindsByClassAsRttiDoesAlsoOnceRemembered) {
    scenes.add("Empty", [](Runtime&, Scene&) {});
    start().launch();
    frames(1);
    GameObject& leafOnly = rt().createObject("LeafOnly");
    auto* leaf = leafOnly.addComponent<CastLeaf>();
    GameObject& baseOnly = rt().createObject("BaseOnly");
    auto* base = baseOnly.addComponent<CastBase>();
    // This local hides the probe() helper, so the RtProbe is added through addComponent. It comes
    // second, after a CastBase, so a lookup has to pass over a component that does not match.
    GameObject& probe = rt().createObject("Probe");
    probe.addComponent<CastBase>();
    auto* handler = probe.addComponent<RtProbe>();
    // The first round works the answers out and the second reads them back, misses included: a
    // remembered "no" must stay null and not turn into a hit.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(leafOnly.getComponent<CastBase>(), leaf);
        EXPECT_EQ(leafOnly.getComponent<CastLeaf>(), leaf);
        EXPECT_EQ(leafOnly.getComponent<RtProbe>(), nullptr);
        EXPECT_EQ(baseOnly.getComponent<CastBase>(), base);
        EXPECT_EQ(baseOnly.getComponent<CastLeaf>(), nullptr);
        EXPECT_EQ(probe.getComponent<CastLeaf>(), nullptr);
        EXPECT_EQ(probe.getComponent<RtProbe>(), handler);
        // A mixed-in interface, not a component class.
        EXPECT_EQ(probe.getComponent<DragHandler>(), static_cast<DragHandler*>(handler));
        EXPECT_EQ(baseOnly.getComponent<DragHandler>(), nullptr);
    }
}

}  // namespace
}  // namespace sl::rt_test

namespace sl::rt_test {

// The IK pass runs after the frame steps of the whole scene, so Rigged's comes after Plain's
// onFrame. Plain has no Animator and gets none.
TEST_F(RuntimeLifecycleTest, IkPassFollowsTheFrameStepOnlyWhereTheAnimatorAsksForIt) {
    scenes.add("S", [](Runtime& rt, Scene& scene) {
        GameObject& rigged = rt.createObject("Rigged", nullptr, &scene);
        rigged.addComponent<Animator>()->ikActive = true;
        probe(rigged);
        probe(rt.createObject("Plain", nullptr, &scene));
    });
    start().launch();
    frames(1);
    EXPECT_EQ(take(), (Journal{"Rigged.onCreate@1", "Rigged.onEnable@1", "Plain.onCreate@1",
                               "Plain.onEnable@1", "Rigged.onFirstFrame@1", "Plain.onFirstFrame@1",
                               "Rigged.onFrame@1", "Plain.onFrame@1", "Rigged.onIkPass@1"}));
    // ikActive stays true here, so this checks that a disabled Animator no longer asks for the
    // pass while the probe beside it is still enabled.
    rt().findObject("Rigged")->getComponent<Animator>()->setEnabled(false);
    frames(1);
    EXPECT_TRUE(select(take(), "onIkPass").empty());
}

}  // namespace sl::rt_test
