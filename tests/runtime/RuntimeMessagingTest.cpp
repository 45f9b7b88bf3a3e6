// Reaching components by name (operations, messages, class-wide fields), host call-backs and
// input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/input/KeyCodes.hpp"
#include "tests/runtime/RuntimeTestSupport.hpp"

namespace sl::rt_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Tests here compare journal entries of the form "name.hook@frame". take() returns what was
// journaled since the last call and empties the journal, so a test drops its setup entries before
// the part it checks.
class RuntimeMessagingTest : public RuntimeFixture {};

// Runs a table of calls against one probe. The name must match exactly, including case, and the
// argument kind must match without conversion: Count takes 3 but refuses 3.5 and "3", Weigh takes
// 2.5 but refuses the integer 2.
TEST_F(RuntimeMessagingTest, InvokeReachesOnlyRegisteredOperationsWithTheirArgumentKind) {
    struct Case {
        const char* op;
        Value arg;
        const char* journaled;  // nullptr: refused
    };
    const std::vector<Case> cases{
        {"Ping", Value{}, "P.Ping@0"},
        {"Ping", Value(1), nullptr},
        {"Say", Value("hi"), "P.Say:hi@0"},
        {"Say", Value(), nullptr},
        {"Say", Value(3), nullptr},
        {"Count", Value(3), "P.Count:3@0"},
        {"Count", Value(3.5f), nullptr},
        {"Count", Value("3"), nullptr},
        {"Weigh", Value(2.5f), "P.Weigh:2.5@0"},
        {"Weigh", Value(2), nullptr},
        {"Flag", Value(true), "P.Flag:true@0"},
        {"Flag", Value(1), nullptr},
        {"Nope", Value{}, nullptr},
        {"ping", Value{}, nullptr},
        {"", Value{}, nullptr},
        {"onCreate", Value{}, nullptr},  // hooks are not operations
        {"label", Value("x"), nullptr},  // nor are fields
    };
    start();
    RtProbe& p = probe(object("P"));
    // Drops the onCreate and onEnable entries of P, which would otherwise show up in the first
    // case.
    take();
    const std::size_t lines = log.lines().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}({})", c.op, kindName(c.arg.kind())));
        // Result and journal are checked together, so an operation that ran but was reported as
        // refused would fail as well.
        EXPECT_EQ(rt().invoke(p, c.op, c.arg), c.journaled != nullptr);
        if (c.journaled)
            EXPECT_THAT(take(), ElementsAre(c.journaled));
        else
            EXPECT_THAT(take(), IsEmpty());
    }
    EXPECT_EQ(p.label, "") << "a field is never set through invoke";
    EXPECT_EQ(log.lines().size(), lines) << "invoke reports by its result only";
}

TEST_F(RuntimeMessagingTest, SendMessageReachesEveryReceiverAndLogsOnlyWhenOneIsRequired) {
    start();
    // Built switched off, so all three components are in place before any hook runs. RtLinks sits
    // between the probes to show that a component without the operation does not stop the message
    // from reaching T2.
    GameObject& target = object("Target", nullptr, false);
    probe(target, "T1");
    target.addComponent<RtLinks>();
    probe(target, "T2");
    target.setActive(true);
    take();

    const std::size_t lines = log.lines().size();
    EXPECT_TRUE(rt().sendMessage(target, "Count", Value(4)));
    EXPECT_THAT(take(), ElementsAre("T1.Count:4@0", "T2.Count:4@0"));
    EXPECT_TRUE(rt().sendMessage(target, "Ping", Value{}, false));
    EXPECT_THAT(take(), ElementsAre("T1.Ping@0", "T2.Ping@0"));
    EXPECT_EQ(log.lines().size(), lines);

    struct Case {
        const char* op;
        Value arg;
    };
    // An unknown name and a known name with the wrong argument kind are treated alike: a component
    // that refuses the argument does not count as a receiver.
    const std::vector<Case> refused{{"Nope", Value{}}, {"Count", Value("4")}, {"Ping", Value(1)}};
    for (const Case& c : refused) {
        SCOPED_TRACE(fmt::format("{}({})", c.op, kindName(c.arg.kind())));
        const std::size_t before = log.lines().size();
        EXPECT_FALSE(rt().sendMessage(target, c.op, c.arg, false));
        EXPECT_EQ(log.lines().size(), before) << "no receiver required: no log line";
        EXPECT_FALSE(rt().sendMessage(target, c.op, c.arg, true));
        // Must hold before back() is read below, since it proves that a line was added for this
        // case.
        ASSERT_EQ(log.lines().size(), before + 1);
        EXPECT_THAT(log.lines().back(), HasSubstr(c.op));
        EXPECT_THAT(log.lines().back(), HasSubstr("Target"));
        EXPECT_THAT(take(), IsEmpty());
    }
}

TEST_F(RuntimeMessagingTest, ClassFieldsStartFreshInANewRuntime) {
    // The descriptor belongs to the type and is fetched before a runtime exists. The values live
    // in the object that shared() returns, so the same pointer serves both runtimes below.
    const ClassField* created = typeOf<RtProbe>().findClassField("created");
    ASSERT_NE(created, nullptr);

    start();
    for (const char* name : {"A", "B", "C"}) probe(object(name));
    ASSERT_NE(created->get(rt().shared()).as<int>(), nullptr);
    EXPECT_EQ(*created->get(rt().shared()).as<int>(), 3);
    EXPECT_TRUE(created->set(rt().shared(), Value(10)));
    EXPECT_EQ(rt().shared<RtShared>().created, 10);
    EXPECT_FALSE(created->set(rt().shared(), Value("ten")));
    EXPECT_EQ(rt().shared<RtShared>().created, 10) << "a refused value leaves the field alone";
    // Leaves a live reference behind, next to the changed counter and the untaken journal, so the
    // checks after the second start have something that could leak through.
    rt().shared<RtShared>().instance = rt().findComponent<RtProbe>();

    start();
    EXPECT_EQ(*created->get(rt().shared()).as<int>(), 0);
    EXPECT_FALSE(rt().shared<RtShared>().instance);
    EXPECT_THAT(rt().shared<RtShared>().journal, IsEmpty());
    // One new probe brings the count to 1, not 11 or 4, so neither the set value nor the earlier
    // probes are carried over.
    probe(object("D"));
    EXPECT_EQ(*created->get(rt().shared()).as<int>(), 1);
}

// ---- Host call-backs ----

TEST_F(RuntimeMessagingTest, HostMessagesArriveInStepTwoOfTheNextFrame) {
    scenes.add("First", [](Runtime& rt, Scene&) {
        probe(rt.createObject("Bridge")).act = [](RtProbe& self, std::string_view hook) {
            if (hook == "onFrame" && self.runtime().time().frameCount == 2)
                self.runtime().post({"Bridge", "Say", "later"});
        };
        // Switched off before its probe is added, so no hook of it runs and no entry of it appears
        // in the journal.
        GameObject& asleep = rt.createObject("Asleep");
        asleep.setActive(false);
        probe(asleep);
    });
    start().launch();
    // Bridge does not exist yet. The message still arrives because the receiver is looked up by
    // name at delivery, not when it is posted.
    rt().post({"Bridge", "Say", "hello"});
    EXPECT_THAT(take(), IsEmpty());

    // After the scene of step 1 exists, before the first frames of step 4.
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Bridge.onCreate@1", "Bridge.onEnable@1", "Bridge.Say:hello@1",
                                    "Bridge.onFirstFrame@1", "Bridge.onFrame@1"));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Bridge.onFrame@2")) << "posted during the frame";
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Bridge.Say:later@3", "Bridge.onFrame@3"));

    const std::size_t lines = log.lines().size();
    rt().post({"Nobody", "Say", "x"});
    rt().post({"Asleep", "Say", "x"});   // inactive objects are not found
    rt().post({"Bridge", "Ping", "x"});  // Ping takes no string
    // Posted last, after three messages that fail, to show that a failed delivery does not stop
    // the ones queued behind it.
    rt().post({"Bridge", "Say", "still"});
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Bridge.Say:still@4", "Bridge.onFrame@4"));
    ASSERT_EQ(log.lines().size(), lines + 3);
    EXPECT_THAT(log.lines()[lines], HasSubstr("Nobody"));
    EXPECT_THAT(log.lines()[lines + 1], HasSubstr("Asleep"));
    EXPECT_THAT(log.lines()[lines + 2], HasSubstr("Ping"));
}

// ---- Input ----

TEST_F(RuntimeMessagingTest, QueuedKeyIsDownDuringTheNextFrameOnly) {
    start();
    RtProbe& p = probe(object("P"));
    // Stops the probe's own onFrame entries. The act call-back still runs, and its notes are still
    // journaled.
    p.journalFrames = false;
    p.act = [](RtProbe& self, std::string_view hook) {
        if (hook != "onFrame") return;
        Runtime& rt = self.runtime();
        self.note(fmt::format("keys(t={} f1={})", rt.input().keyDown(keycode::kT),
                              rt.input().keyDown(keycode::kF1)));
        // Queued in frame 2 after the keys were read, so F1 shows as down in frame 3 and as up
        // again in frame 4.
        if (rt.time().frameCount == 2) rt.inputQueue().tapKey(keycode::function(1));
    };
    take();
    rt().inputQueue().tapKey(keycode::letter('t'));
    EXPECT_FALSE(rt().input().keyDown(116)) << "not before the frame";
    frames(4);
    EXPECT_THAT(select(take(), "keys"),
                ElementsAre("P.keys(t=true f1=false)@1", "P.keys(t=false f1=false)@2",
                            "P.keys(t=false f1=true)@3", "P.keys(t=false f1=false)@4"));
}

TEST_F(RuntimeMessagingTest, QueuedDragReachesTheObjectsEnabledComponentsInTheNextFrame) {
    start();
    GameObject& handle = object("Handle", nullptr, false);
    probe(handle, "H1");
    // Disabled while the object is still off, so H2 gets no onEnable, and later it must get no
    // drag either.
    probe(handle, "H2").setEnabled(false);
    handle.setActive(true);
    GameObject& hidden = object("Hidden", nullptr, false);
    probe(hidden);
    probe(object("Other"));
    frames(1);
    take();

    rt().inputQueue().dragStep(handle, {10.0f, 20.0f});
    // Sits between the two steps for Handle to show that a step on an inactive object is dropped
    // without disturbing its neighbours.
    rt().inputQueue().dragStep(hidden, {1.0f, 1.0f});
    rt().inputQueue().dragStep(handle, {15.0f, 26.0f});
    EXPECT_THAT(take(), IsEmpty());
    frames(1);
    // The first delta depends on where the pointer was before, so just the start of that entry is
    // compared. The second is 15 - 10 = 5 and 26 - 20 = 6; had the hidden step at (1,1) moved the
    // pointer, it would be 14 and 25.
    EXPECT_THAT(takeEvents(),
                ElementsAre(testing::StartsWith("H1.onDrag(10,20 d="), "H1.onDrag(15,26 d=5,6)@2"));
    EXPECT_EQ(rt().input().pointer(), glm::vec2(15.0f, 26.0f));
    frames(1);
    EXPECT_THAT(takeEvents(), IsEmpty());
}

}  // namespace
}  // namespace sl::rt_test
