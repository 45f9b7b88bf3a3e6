#pragma once

// A small world for tests of the runtime contract: a Runtime over recording services, a
// catalogue of scenes built by lambdas, and components that write every hook they receive
// into a journal kept in the runtime's class-wide state, stamped with the frame it ran in.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Routine.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/TypeTable.hpp"
#include "runtime/input/PointerHandlers.hpp"
#include "runtime/platform/Device.hpp"
#include "runtime/platform/HostActivity.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/platform/WallClock.hpp"
#include "runtime/store/MemorySettingsStore.hpp"

namespace sl::rt_test {

using Journal = std::vector<std::string>;

// Class-wide state of the test components; a fresh runtime starts it empty.
struct RtShared {
    Journal journal;
    int created = 0;  // onCreate calls of RtProbe in this runtime
    Ref<Component> instance;
};

// "<who>.<what>@<frame>", the frame being the one running (or the last one, between frames).
inline void note(const Component& c, std::string_view who, std::string_view what) {
    Runtime& rt = c.runtime();
    rt.shared<RtShared>().journal.push_back(
        fmt::format("{}.{}@{}", who, what, rt.time().frameCount));
}

// Journals every hook and every operation. `act` runs after a hook has been journaled, so a
// test can do something at an exact point of the frame.
class RtProbe : public Component, public DragHandler {
public:
    static constexpr std::string_view kTypeName = "RtProbe";

    std::string label;          // the journal name; the object's name when empty
    bool journalFrames = true;  // journal onFrame (it runs every frame)
    int frameSteps = 0;
    int physicsSteps = 0;
    std::function<void(RtProbe&, std::string_view hook)> act;

    std::string who() const { return label.empty() ? gameObject().name() : label; }
    void note(std::string_view what) const { rt_test::note(*this, who(), what); }

    void Ping() { note("Ping"); }
    void Pong() { note("Pong"); }
    void Say(const std::string& text) { note("Say:" + text); }
    // Runs `act` as the hook "Act" (for buttons, host call-backs and messages).
    void Act(const std::string&) {
        note("Act");
        if (act) act(*this, "Act");
    }
    void Count(int n) { note(fmt::format("Count:{}", n)); }
    void Weigh(float w) { note(fmt::format("Weigh:{}", w)); }
    void Flag(bool b) { note(fmt::format("Flag:{}", b)); }

    static void describe(TypeTable<RtProbe>& t) {
        t.field("label", &RtProbe::label);
        t.operation("Ping", &RtProbe::Ping);
        t.operation("Pong", &RtProbe::Pong);
        t.operation("Say", &RtProbe::Say);
        t.operation("Act", &RtProbe::Act);
        t.operation("Count", &RtProbe::Count);
        t.operation("Weigh", &RtProbe::Weigh);
        t.operation("Flag", &RtProbe::Flag);
        t.classField("created", &RtShared::created);
    }

protected:
    void onCreate() override {
        ++runtime().shared<RtShared>().created;
        hook("onCreate");
    }
    void onEnable() override { hook("onEnable"); }
    void onDisable() override { hook("onDisable"); }
    void onFirstFrame() override { hook("onFirstFrame"); }
    void onFrame() override {
        ++frameSteps;
        if (journalFrames) note("onFrame");
        if (act) act(*this, "onFrame");
    }
    void onPhysicsStep() override {
        ++physicsSteps;
        if (act) act(*this, "onPhysicsStep");
    }
    void onDrag(const PointerEvent& s) override {
        hook(
            fmt::format("onDrag({},{} d={},{})", s.position.x, s.position.y, s.delta.x, s.delta.y));
    }
    void onIkPass() override { note("onIkPass"); }
    void onDestroy() override { hook("onDestroy"); }

private:
    void hook(std::string_view name) {
        note(name);
        if (act) act(*this, name);
    }
};

// References of every kind a copy must remap, and a creation call-back that reports what it
// saw, to show that fields are set before any hook runs.
class RtLinks : public Component {
public:
    static constexpr std::string_view kTypeName = "RtLinks";

    Ref<GameObject> self;
    Ref<GameObject> child;
    Ref<GameObject> outside;
    Ref<RtProbe> probe;
    Ref<RtProbe> outsideProbe;
    std::vector<Ref<GameObject>> list;
    int value = 0;

    static void describe(TypeTable<RtLinks>& t) {
        t.field("self", &RtLinks::self);
        t.field("child", &RtLinks::child);
        t.field("outside", &RtLinks::outside);
        t.field("probe", &RtLinks::probe);
        t.field("outsideProbe", &RtLinks::outsideProbe);
        t.field("list", &RtLinks::list);
        t.field("value", &RtLinks::value);
    }

protected:
    void onCreate() override {
        const bool childInside = child && child->parent() == &gameObject();
        note(*this, gameObject().name(),
             fmt::format("links(value={} child={} x={})", value, childInside ? "inside" : "other",
                         gameObject().transform().localPosition().x));
    }
};

// Runs at once, then waits each step in turn, journaling "<name>.start", "<name>.<n>" after
// the n-th wait, and "<name>.end". A negative wait is nextFrame().
inline Routine scripted(const RtProbe& p, std::string name, std::vector<float> waits) {
    p.note(name + ".start");
    for (std::size_t i = 0; i < waits.size(); ++i) {
        if (waits[i] < 0.0f)
            co_await nextFrame();
        else
            co_await seconds(waits[i]);
        p.note(fmt::format("{}.{}", name, i + 1));
    }
    p.note(name + ".end");
}

// Journals "<name>" every `wait` seconds (negative: every frame), forever.
inline Routine ticker(const RtProbe& p, std::string name, float wait) {
    for (;;) {
        if (wait < 0.0f)
            co_await nextFrame();
        else
            co_await seconds(wait);
        p.note(name);
    }
}

// The lines of `journal` that contain `part`.
inline Journal select(const Journal& journal, std::string_view part) {
    Journal out;
    for (const std::string& e : journal)
        if (e.find(part) != std::string::npos) out.push_back(e);
    return out;
}

// Adds a probe. On an active object its onCreate runs at once, before `label` is set.
inline RtProbe& probe(GameObject& o, std::string label = {}) {
    RtProbe& p = *o.addComponent<RtProbe>();
    p.label = std::move(label);
    return p;
}

class RuntimeFixture : public ::testing::Test {
protected:
    // Exact in binary, so summed frame times hit waits exactly.
    static constexpr float kDt = 0.25f;

    CaptureLog log;
    MemorySettingsStore store;
    Random random{7};
    ManualWallClock clock;
    RecordingDevice device{log};
    SilentHost host;
    SceneCatalogue scenes;
    std::unique_ptr<Runtime> runtime;

    ~RuntimeFixture() override { runtime.reset(); }

    // A fresh runtime over the catalogue as it stands; the previous one goes first, so the
    // host is attached to the new one.
    Runtime& start() {
        runtime.reset();
        runtime =
            std::make_unique<Runtime>(Services{log, store, random, clock, device, host}, scenes);
        return *runtime;
    }
    Runtime& rt() {
        EXPECT_TRUE(runtime) << "call start() first";
        return *runtime;
    }
    void frames(int count, float dt = kDt) {
        for (int i = 0; i < count; ++i) rt().frame(dt);
    }

    // The journal so far, emptied.
    Journal take() { return std::exchange(rt().shared<RtShared>().journal, {}); }
    // The journal so far without onFrame lines, emptied.
    Journal takeEvents() {
        Journal out;
        for (std::string& e : take())
            if (e.find(".onFrame@") == std::string::npos) out.push_back(std::move(e));
        return out;
    }

    GameObject& object(std::string name, GameObject* parent = nullptr, bool active = true) {
        GameObject& o = rt().createObject(std::move(name), parent);
        o.setActive(active);
        return o;
    }
};

}  // namespace sl::rt_test
