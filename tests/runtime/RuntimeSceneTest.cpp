// Scene requests, survivors, destruction and weak references, copies, finding and instance ids.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/runtime/RuntimeTestSupport.hpp"

namespace sl::rt_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

// Adds a pair of scenes that several tests share. Build indices follow the order of the add calls,
// so "First" is 0 and "Second" is 1, and swapping them would break the index checks.
class RuntimeSceneTest : public RuntimeFixture {
protected:
    // "First": "Old" (its probe is the class-wide instance) with a child; "Second": "New".
    void addFirstAndSecond() {
        scenes.add("First", [](Runtime& rt, Scene&) {
            GameObject& old = rt.createObject("Old");
            // Has no probe, so it leaves no journal entries; its end can be seen through a weak
            // reference.
            rt.createObject("OldChild", &old);
            // The call-back is attached after the probe is added and still sees onCreate, because
            // hooks of objects made in a scene's build function run after that function returns.
            // With an active object made outside a build, onCreate would already have run.
            probe(old).act = [](RtProbe& self, std::string_view hook) {
                if (hook == "onCreate") self.runtime().shared<RtShared>().instance = &self;
            };
        });
        scenes.add("Second", [](Runtime& rt, Scene&) { probe(rt.createObject("New")); });
    }
    // Dereferences the active scene unchecked, so call it when a scene is active.
    std::string sceneName() { return rt().activeScene()->name(); }
};

TEST_F(RuntimeSceneTest, SceneRequestTakesEffectAtTheStartOfTheNextFrame) {
    addFirstAndSecond();
    start().launch();
    EXPECT_EQ(rt().findObject("Old"), nullptr) << "the launch is a request too";
    frames(1);
    ASSERT_EQ(sceneName(), "First");
    GameObject* old = rt().findObject("Old");
    ASSERT_NE(old, nullptr);
    // Weak references to an object, its child and a component, so that all three are checked after
    // the unload. The plain pointer old dangles from frame 3 on and must not be used there.
    const Ref<GameObject> oldRef(old);
    const Ref<GameObject> childRef(old->child("OldChild"));
    const Ref<RtProbe> probeRef(old->getComponent<RtProbe>());
    ASSERT_TRUE(rt().shared<RtShared>().instance);
    take();

    // Requested in the middle of frame 2: the rest of the frame still sees the old scene.
    probeRef->act = [](RtProbe& self, std::string_view hook) {
        if (hook != "onFrame" || self.runtime().time().frameCount != 2) return;
        self.runtime().loadScene("Second");
        // Noted after the request in the same hook, so it would show a scene switched too early.
        self.note(fmt::format("requested(scene={} found={})", self.runtime().activeScene()->name(),
                              self.runtime().findObject("Old") != nullptr));
    };
    frames(1);
    EXPECT_THAT(take(), ElementsAre("Old.onFrame@2", "Old.requested(scene=First found=true)@2"));
    EXPECT_TRUE(oldRef);
    EXPECT_EQ(sceneName(), "First");

    frames(1);
    // The old scene is torn down completely before the new one is created, and New gets its first
    // frame and its frame step in that same frame 3.
    EXPECT_THAT(take(), ElementsAre("Old.onDisable@3", "Old.onDestroy@3", "New.onCreate@3",
                                    "New.onEnable@3", "New.onFirstFrame@3", "New.onFrame@3"));
    EXPECT_EQ(sceneName(), "Second");
    EXPECT_EQ(rt().activeScene()->buildIndex(), 1);
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    // The reference was set to Old's probe in onCreate and nobody cleared it; it reads as none
    // because its target is gone.
    EXPECT_FALSE(rt().shared<RtShared>().instance) << "a static left from an unloaded scene";
    EXPECT_EQ(rt().findObject("Old"), nullptr);
    EXPECT_EQ(rt().findComponent<RtProbe>(), rt().findObject("New")->getComponent<RtProbe>());
}

TEST_F(RuntimeSceneTest, RequestForASceneTheBuildLacksLogsAndChangesNothing) {
    addFirstAndSecond();
    start().launch();
    frames(1);
    const Ref<GameObject> old(rt().findObject("Old"));
    take();

    struct Case {
        const char* what;
        std::function<void(Runtime&)> request;
        const char* named;  // in the log line
    };
    // Two scenes are registered, so 0 and 1 are valid and 2 is the first index past the end. Names
    // are looked for with their quotes, which gives the empty name something to match.
    const std::vector<Case> cases{
        {"empty name", [](Runtime& r) { r.loadScene(""); }, "\"\""},
        {"unknown name", [](Runtime& r) { r.loadScene("Nowhere"); }, "\"Nowhere\""},
        {"index past the end", [](Runtime& r) { r.loadScene(2); }, "2"},
        {"negative index", [](Runtime& r) { r.loadScene(-1); }, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t lines = log.lines().size();
        c.request(rt());
        // The refusal is logged when the request is made, before a frame runs.
        ASSERT_EQ(log.lines().size(), lines + 1);
        EXPECT_THAT(log.lines().back(), HasSubstr(c.named));
        // A frame must pass before the checks, since an accepted request would take effect here.
        // Had "First" been reloaded, old would be none and hooks would be journaled.
        frames(1);
        EXPECT_EQ(sceneName(), "First");
        EXPECT_TRUE(old);
        EXPECT_THAT(takeEvents(), IsEmpty());
    }

    // A refused request leaves a pending one alone, and later requests still work.
    rt().loadScene("Second");
    // Comes after a valid request for "Second". If a refused request cleared or replaced the
    // pending one, the scene would still be "First" after the frame.
    rt().loadScene("Nowhere");
    frames(1);
    EXPECT_EQ(sceneName(), "Second");
    EXPECT_FALSE(old);
}

TEST_F(RuntimeSceneTest, LastRequestOfAFrameWins) {
    // Counts runs of the build function, because a scene that was built and then replaced within
    // one frame would leave no trace in the scene name.
    int secondBuilt = 0;
    scenes.add("First", [](Runtime& rt, Scene&) { probe(rt.createObject("Old")); });
    scenes.add("Second", [&secondBuilt](Runtime&, Scene&) { ++secondBuilt; });
    scenes.add("Third", [](Runtime& rt, Scene&) { rt.createObject("Third"); });
    start().launch();
    frames(1);

    rt().loadScene("Second");
    rt().loadScene("Third");
    frames(1);
    EXPECT_EQ(sceneName(), "Third");
    EXPECT_EQ(secondBuilt, 0);

    // By build index too; reloading a scene builds it anew.
    const Ref<GameObject> third(rt().findObject("Third"));
    rt().loadScene("Second");
    // Index 2 is "Third", which is already active. The request by index replaces the one by name,
    // and the reload shows in the old reference turning none while the name is found again.
    rt().loadScene(2);
    frames(1);
    EXPECT_EQ(sceneName(), "Third");
    EXPECT_EQ(secondBuilt, 0);
    EXPECT_FALSE(third);
    EXPECT_NE(rt().findObject("Third"), nullptr);
}

// Three ways to survive: marked in its creation call-back (with a child and a running routine),
// marked while its scene is being built, and a child that makes itself a root and is marked in
// its creation call-back. "Plain" goes with its scene.
TEST_F(RuntimeSceneTest, SurvivorsKeepTheirComponentsAndRoutinesAcrossSceneLoads) {
    scenes.add("First", [](Runtime& rt, Scene&) {
        GameObject& keeper = rt.createObject("Keeper");
        probe(keeper).act = [](RtProbe& self, std::string_view hook) {
            if (hook != "onCreate") return;
            self.runtime().markSurvivesSceneLoads(self.gameObject());
            // A negative wait means the next frame, so this routine ticks once a frame and shows
            // whether it goes on running across the load.
            self.startRoutine("tick", ticker(self, "tick", -1.0f));
        };
        // Not marked itself; it survives because its parent does.
        probe(rt.createObject("KeeperChild", &keeper));
        GameObject& marked = rt.createObject("Marked");
        probe(marked);
        // Marked during the build, before any hook of the object has run.
        rt.markSurvivesSceneLoads(marked);
        GameObject& group = rt.createObject("Group");
        probe(rt.createObject("Detacher", &group)).act = [](RtProbe& self, std::string_view hook) {
            if (hook != "onCreate") return;
            // Must come before the marking, because an object that still has a parent is refused.
            self.gameObject().setParent(nullptr);
            self.runtime().markSurvivesSceneLoads(self.gameObject());
        };
        probe(rt.createObject("Plain"));
    });
    scenes.add("Second", [](Runtime& rt, Scene&) { probe(rt.createObject("New")); });
    start().launch();
    frames(1);
    const Journal first = takeEvents();
    for (const char* name : {"Keeper", "KeeperChild", "Marked", "Detacher", "Plain"}) {
        SCOPED_TRACE(name);
        // Being marked during creation must not cost an object its hooks or run them twice: one
        // onCreate and one onFirstFrame for all five.
        EXPECT_THAT(select(first, fmt::format("{}.onCreate@1", name)), testing::SizeIs(1));
        EXPECT_THAT(select(first, fmt::format("{}.onFirstFrame@1", name)), testing::SizeIs(1));
    }

    // References and ids are kept side by side in the order of the name list, so index 3 is
    // Detacher.
    std::vector<Ref<GameObject>> survivors;
    std::vector<InstanceId> ids;
    for (const char* name : {"Keeper", "KeeperChild", "Marked", "Detacher"}) {
        GameObject* o = rt().findObject(name);
        ASSERT_NE(o, nullptr) << name;
        survivors.emplace_back(o);
        ids.push_back(o->instanceId());
    }
    const Ref<GameObject> plain(rt().findObject("Plain"));
    EXPECT_EQ(survivors[3]->parent(), nullptr);

    rt().loadScene("Second");
    frames(1);
    // Survivors get no second onCreate, onEnable or onFirstFrame; those entries belong to New
    // alone. Frame steps follow creation order, so the survivors come before New, and the
    // routine's tick follows the frame steps.
    EXPECT_THAT(take(), ElementsAre("Plain.onDisable@2", "Plain.onDestroy@2", "New.onCreate@2",
                                    "New.onEnable@2", "New.onFirstFrame@2", "Keeper.onFrame@2",
                                    "KeeperChild.onFrame@2", "Marked.onFrame@2",
                                    "Detacher.onFrame@2", "New.onFrame@2", "Keeper.tick@2"));
    EXPECT_FALSE(plain);
    for (std::size_t i = 0; i < survivors.size(); ++i) {
        ASSERT_TRUE(survivors[i]) << i;
        // The same id shows that the object itself was carried over, not rebuilt under the same
        // name.
        EXPECT_EQ(survivors[i]->instanceId(), ids[i]);
        EXPECT_EQ(rt().findObject(survivors[i]->name()), survivors[i].get());
    }
    // Keeper, Marked and Detacher. KeeperChild hangs below Keeper and is no root.
    EXPECT_EQ(rt().survivors().roots().size(), 3u);

    frames(1);
    // One tick, so the load neither stopped the routine nor left it running twice.
    EXPECT_THAT(select(take(), ".tick@"), ElementsAre("Keeper.tick@3"));
}

TEST_F(RuntimeSceneTest, MarkingAChildToSurviveIsRefusedWithALogLine) {
    start();
    GameObject& parent = object("Parent");
    GameObject& child = object("Child", &parent);
    const std::size_t lines = log.lines().size();
    // The refusal changes nothing: the child stays under its parent, and neither of them joins the
    // survivors.
    rt().markSurvivesSceneLoads(child);
    ASSERT_EQ(log.lines().size(), lines + 1);
    EXPECT_THAT(log.lines().back(), HasSubstr("\"Child\""));
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_THAT(rt().survivors().roots(), IsEmpty());
}

// ---- Destruction ----

// A destroys B (with a child) and one of Solo's two probes in its onFrame of frame 2.
TEST_F(RuntimeSceneTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    start();
    // The objects are switched on together further down, once the probes and the call-back are in
    // place.
    GameObject& a = object("A", nullptr, false);
    GameObject& b = object("B", nullptr, false);
    GameObject& bChild = object("BChild", &b);
    GameObject& solo = object("Solo", nullptr, false);
    probe(a);
    probe(b);
    probe(bChild);
    RtProbe& s1 = probe(solo, "S1");
    probe(solo, "S2");
    // b and s1 are captured by reference and are gone after frame 2. The frame check has to return
    // before either is touched in a later frame.
    a.getComponent<RtProbe>()->act = [&b, &s1](RtProbe& self, std::string_view hook) {
        Runtime& rt = self.runtime();
        if (hook != "onFrame" || rt.time().frameCount != 2) return;
        rt.destroy(b);
        rt.destroy(b);  // twice is once
        rt.destroy(s1);
        // Noted after the requests: the doomed objects can still be found and the probe still
        // counts as active.
        self.note(fmt::format("destroyed(found={} child={} s1={})", rt.findObject("B") != nullptr,
                              rt.findObject("BChild") != nullptr, s1.isActiveAndEnabled()));
    };
    for (GameObject* o : {&a, &b, &solo}) o->setActive(true);
    // After the next frame the plain references dangle, so the outcome is read through weak ones.
    const Ref<GameObject> bRef(&b);
    const Ref<GameObject> childRef(&bChild);
    const Ref<RtProbe> s1Ref(&s1);
    frames(1);
    take();

    frames(1);
    const Journal second = take();
    // Six frame entries plus onDisable and onDestroy for B, BChild and S1 make 12. This has to
    // stop the test on failure, because the slices below step six entries into the journal.
    ASSERT_EQ(second.size(), 12u) << testing::PrintToString(second);
    // B, BChild and S1 come after A in the walk and still get their frame step, although their
    // destruction was already requested.
    EXPECT_THAT(Journal(second.begin(), second.begin() + 6),
                ElementsAre("A.onFrame@2", "A.destroyed(found=true child=true s1=true)@2",
                            "B.onFrame@2", "BChild.onFrame@2", "S1.onFrame@2", "S2.onFrame@2"));
    // The order among the destroyed components is left open; what matters is that the second
    // destroy of B adds no further pair of hooks.
    EXPECT_THAT(
        Journal(second.begin() + 6, second.end()),
        UnorderedElementsAreArray({"B.onDisable@2", "B.onDestroy@2", "BChild.onDisable@2",
                                   "BChild.onDestroy@2", "S1.onDisable@2", "S1.onDestroy@2"}));
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(s1Ref);
    EXPECT_EQ(rt().findObject("B"), nullptr);
    ASSERT_EQ(solo.components().size(), 1u);
    // S1 was added first, so getComponent would return it if it were still there.
    EXPECT_EQ(solo.getComponent<RtProbe>()->who(), "S2");

    // Requested between frames: the next frame still runs it, then it goes.
    rt().destroy(a);
    frames(1);
    EXPECT_THAT(take(),
                ElementsAre("A.onFrame@3", "S2.onFrame@3", "A.onDisable@3", "A.onDestroy@3"));
    frames(1);
    EXPECT_THAT(take(), ElementsAre("S2.onFrame@4"));
}

TEST_F(RuntimeSceneTest, DestructionRequestedByOnDestroyHappensInTheSameFrame) {
    start();
    GameObject& first = object("First", nullptr, false);
    // Second is looked up and dereferenced unchecked, so it must still be active when First goes.
    probe(first).act = [](RtProbe& self, std::string_view hook) {
        if (hook == "onDestroy") self.runtime().destroy(*self.runtime().findObject("Second"));
    };
    first.setActive(true);
    probe(object("Second"));
    const Ref<GameObject> second(rt().findObject("Second"));
    // The test itself destroys First alone. The request for Second comes in while the end-of-frame
    // destruction is under way, so that step must also take requests added during it. The entry
    // stamped @1 proves it did not wait for frame 2.
    rt().destroy(first);
    frames(1);
    EXPECT_FALSE(second);
    EXPECT_THAT(select(take(), "Second.onDestroy@1"), testing::SizeIs(1));
}

// ---- Copies ----

// "Tpl" at x = 3 has RtLinks pointing at itself, its child "Barrel", Barrel's probe and the
// outside "World" and World's probe; a disabled probe; and a switched-off child "Off".
TEST_F(RuntimeSceneTest, CopyRemapsReferencesIntoItselfAndKeepsOutsideOnes) {
    start();
    GameObject& world = object("World");
    RtProbe& worldProbe = probe(world);
    // Kept off until the fields are filled, so that the original's own hooks do not run on
    // half-set links.
    GameObject& tpl = object("Tpl", nullptr, false);
    tpl.transform().setLocalPosition({3.0f, 0.0f, 0.0f});
    GameObject& barrel = object("Barrel", &tpl);
    RtProbe& barrelProbe = probe(barrel);
    probe(object("Off", &tpl, false));
    // Added before the probe, and hooks follow that order: in the copy, the links entry comes
    // before Tpl.onCreate.
    RtLinks& links = *tpl.addComponent<RtLinks>();
    probe(tpl).setEnabled(false);
    links.self = &tpl;
    links.child = &barrel;
    links.outside = &world;
    links.probe = &barrelProbe;
    links.outsideProbe = &worldProbe;
    // Mixes a child, an outside object and the object itself, so the remapping has to be decided
    // per element and not for the list as a whole.
    links.list = {&barrel, &world, &tpl};
    links.value = 7;
    tpl.setActive(true);
    GameObject& rack = object("Rack");
    // The offset tells local from world position: the copy must keep its local x of 3 under the
    // rack, which puts it at x = 13 in the world.
    rack.transform().setLocalPosition({10.0f, 0.0f, 0.0f});
    take();

    GameObject& copy = rt().instantiate(tpl, &rack);
    // The links entry is written by the copy's own hook and already shows value 7, the child
    // inside the copy and x = 3. The probe in the switched-off "Off" leaves no entry.
    EXPECT_THAT(take(), ElementsAre("Tpl.links(value=7 child=inside x=3)@0", "Tpl.onCreate@0",
                                    "Barrel.onCreate@0", "Barrel.onEnable@0"))
        << "hooks run once every field is set; the disabled probe gets no onEnable";

    EXPECT_EQ(copy.parent(), &rack);
    EXPECT_FLOAT_EQ(copy.transform().localPosition().x, 3.0f);
    EXPECT_NE(copy.instanceId(), tpl.instanceId());
    GameObject* copyBarrel = copy.child("Barrel");
    GameObject* copyOff = copy.child("Off");
    ASSERT_NE(copyBarrel, nullptr);
    ASSERT_NE(copyOff, nullptr);
    EXPECT_NE(copyBarrel, &barrel);
    // The copy of Off keeps its own switched-off state, while the copied Barrel is live because
    // the rack and the copy are.
    EXPECT_FALSE(copyOff->activeSelf());
    EXPECT_TRUE(copyBarrel->activeInHierarchy());

    const RtLinks* copied = copy.getComponent<RtLinks>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->self.get(), &copy);
    EXPECT_EQ(copied->child.get(), copyBarrel);
    EXPECT_EQ(copied->outside.get(), &world);
    EXPECT_EQ(copied->probe.get(), copyBarrel->getComponent<RtProbe>());
    EXPECT_EQ(copied->outsideProbe.get(), &worldProbe);
    // Same order as the original list; the first and last entries now point into the copy and the
    // middle one still names World.
    EXPECT_THAT(copied->list, ElementsAre(Ref<GameObject>(copyBarrel), Ref<GameObject>(&world),
                                          Ref<GameObject>(&copy)));
    EXPECT_EQ(copied->value, 7);
    const RtProbe* copiedProbe = copy.getComponent<RtProbe>();
    ASSERT_NE(copiedProbe, nullptr);
    EXPECT_FALSE(copiedProbe->enabled());

    // The original is untouched.
    EXPECT_EQ(links.self.get(), &tpl);
    EXPECT_EQ(links.child.get(), &barrel);
    EXPECT_EQ(links.probe.get(), &barrelProbe);
    EXPECT_EQ(tpl.parent(), nullptr);

    frames(1);
    // World, the original Barrel and the copied Barrel. The probes on Tpl and its copy are
    // disabled and those on both Off objects are inactive, so none of these has a first frame.
    EXPECT_THAT(
        select(take(), "onFirstFrame"),
        ElementsAre("World.onFirstFrame@1", "Barrel.onFirstFrame@1", "Barrel.onFirstFrame@1"));
}

// ---- Finding and ids ----

TEST_F(RuntimeSceneTest, FindingSeesActiveObjectsOnly) {
    start();
    GameObject& live = object("Live");
    GameObject& live2 = object("Live2");
    GameObject& off = object("Off", nullptr, false);
    GameObject& shut = object("Shut", nullptr, false);
    // Switched on itself but inactive through its parent, which is the case that a check of the
    // object's own flag would get wrong.
    GameObject& inner = object("Inner", &shut);
    for (GameObject* o : {&live, &live2, &off, &inner}) o->setTag("Enemy");
    RtLinks* liveLinks = live.addComponent<RtLinks>();
    off.addComponent<RtLinks>();
    RtLinks* innerLinks = inner.addComponent<RtLinks>();

    EXPECT_EQ(rt().findObject("Live"), &live);
    EXPECT_EQ(rt().findObject("Off"), nullptr);
    EXPECT_EQ(rt().findObject("Inner"), nullptr);
    // A path does not change the rule: findObject still skips the inactive object, whereas
    // objectAtPath reaches it. Use the latter to switch something on.
    EXPECT_EQ(rt().findObject("Shut/Inner"), nullptr);
    EXPECT_EQ(rt().objectAtPath("Shut/Inner"), &inner);
    EXPECT_EQ(rt().findWithTag("Enemy"), &live);
    EXPECT_THAT(rt().findAllWithTag("Enemy"), ElementsAre(&live, &live2));
    EXPECT_EQ(rt().findComponent("RtLinks"), liveLinks);
    EXPECT_EQ(rt().findComponent<RtLinks>(), liveLinks);

    // Live2 carries the tag but no RtLinks, and the other two RtLinks are on inactive objects, so
    // the tag search moves on while the component search finds nothing.
    live.setActive(false);
    EXPECT_EQ(rt().findObject("Live"), nullptr);
    EXPECT_EQ(rt().findWithTag("Enemy"), &live2);
    EXPECT_EQ(rt().findComponent("RtLinks"), nullptr);
    EXPECT_EQ(rt().findComponent<RtLinks>(), nullptr);

    // Switching on the parent is enough to make Inner visible to all the searches.
    shut.setActive(true);
    EXPECT_EQ(rt().findObject("Inner"), &inner);
    EXPECT_EQ(rt().findObject("Shut/Inner"), &inner);
    EXPECT_THAT(rt().findAllWithTag("Enemy"), ElementsAre(&live2, &inner));
    EXPECT_EQ(rt().findComponent("RtLinks"), innerLinks);
    EXPECT_EQ(rt().findComponent<RtLinks>(), innerLinks);
}

// A switched-off object serves as a template: its copy starts switched off, stands where it is
// put, and takes ids for its own objects only.
TEST_F(RuntimeSceneTest, CopyOfASwitchedOffObjectAtAPoseStartsSwitchedOff) {
    start();
    GameObject& tpl = object("Tpl", nullptr, false);
    tpl.transform().setLocalPosition(glm::vec3(3.0f, 0.0f, 0.0f));
    // Tpl is off, so neither this probe nor Barrel's runs a hook yet.
    probe(tpl);
    probe(object("Barrel", &tpl));
    GameObject& rack = object("Rack");
    take();

    // "Before" and "After" bracket the copy, so the distance between their ids counts the ids
    // taken in between.
    const InstanceId before = object("Before").instanceId();
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GameObject& copy =
        rt().instantiate(tpl, glm::vec3(1.0f, 2.0f, 3.0f), turn, glm::vec3(2.0f), &rack);
    const InstanceId after = object("After").instanceId();
    // Four ids for the copy plus one for "After" itself: if Before is n, the copy takes n + 1 to n
    // + 4 and After is n + 5. An id spent on a temporary object would make it 6.
    EXPECT_EQ(std::abs(after - before), 5) << "the copy's two objects and two components, no more";
    EXPECT_THAT(take(), testing::IsEmpty());
    EXPECT_EQ(copy.parent(), &rack);
    EXPECT_FALSE(copy.activeSelf());
    // The given pose is local to the rack and replaces the template's own (3,0,0), which stays as
    // it was on the template.
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copy.transform().localRotation(), turn);
    EXPECT_EQ(copy.transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(tpl.transform().localPosition(), glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(rack.children().size(), 1u);

    copy.setActive(true);
    // The first activation runs the postponed hooks object by object, parent first, with onEnable
    // right after onCreate.
    EXPECT_THAT(take(), ElementsAre("Tpl.onCreate@0", "Tpl.onEnable@0", "Barrel.onCreate@0",
                                    "Barrel.onEnable@0"));
}

// A reference remembers which object it named: one made later in the same place (memory or
// liveness record) does not revive it.
TEST_F(RuntimeSceneTest, ReferenceToADestroyedObjectStaysNoneWhenItsPlaceIsReused) {
    start();
    // Repeated so that places freed by both objects of a round can be taken again in the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameObject& first = object("First");
        const Ref<GameObject> firstRef(&first);
        const Ref<RtProbe> probeRef(&probe(first));
        rt().destroy(first);
        // Destruction happens at the end of a frame, so the references turn none after this and
        // not at the destroy call.
        frames(1);
        EXPECT_FALSE(firstRef);
        EXPECT_FALSE(probeRef);
        GameObject& second = object("Second");
        const Ref<RtProbe> secondProbe(&probe(second));
        EXPECT_FALSE(firstRef) << "the next object takes the freed place";
        EXPECT_FALSE(probeRef);
        // The newcomer's own reference has to work while the stale one to the same place stays
        // none.
        EXPECT_TRUE(secondProbe);
        EXPECT_EQ(Ref<GameObject>(&second).get(), &second);
        rt().destroy(second);
        frames(1);
    }
}

TEST_F(RuntimeSceneTest, InstanceIdsAreUniqueAndNeverReused) {
    scenes.add("Crowd", [](Runtime& rt, Scene&) {
        for (int i = 0; i < 3; ++i) probe(rt.createObject(fmt::format("Member{}", i)));
    });
    start();
    std::vector<InstanceId> seen;  // in creation order
    // Collects an object, its components, its children and their components. It goes one level
    // down, which covers the objects made here; a deeper tree would need recursion.
    auto record = [&seen](const GameObject& o) {
        seen.push_back(o.instanceId());
        for (const auto& c : o.components()) seen.push_back(c->instanceId());
        for (const auto& k : o.children()) {
            seen.push_back(k->instanceId());
            for (const auto& c : k->components()) seen.push_back(c->instanceId());
        }
    };
    std::vector<GameObject*> made;
    for (int i = 0; i < 4; ++i) {
        GameObject& o = object(fmt::format("O{}", i));
        probe(o);
        object("Kid", &o);
        made.push_back(&o);
        record(o);
    }
    // Four objects with a probe and a kid each give 4 x 3 = 12 ids.
    const std::size_t firstBatch = seen.size();
    // Frees places of different kinds, a whole object with its kid and a single component, so that
    // later creations could be tempted to reuse their ids.
    rt().destroy(*made[1]);
    rt().destroy(*made[2]->getComponent<RtProbe>());
    frames(1);
    // The destroyed objects' ids are still in seen, so the maximum covers them too.
    const InstanceId highest = *std::max_element(seen.begin(), seen.end());

    GameObject& later = object("Later");
    probe(later);
    record(later);
    // A copy must get ids of its own. Later adds 2, this copy 3 and the three scene members 6, so
    // 23 ids are compared in the end.
    record(rt().instantiate(*made[0]));
    rt().loadScene("Crowd");
    frames(1);
    for (const auto& root : rt().activeScene()->roots()) record(*root);

    const std::set<InstanceId> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), seen.size()) << "an id was given twice";
    // Stronger than being distinct: the 11 later ids must all lie above the first batch, so a gap
    // left by a destroyed object is not filled.
    for (std::size_t i = firstBatch; i < seen.size(); ++i) EXPECT_GT(seen[i], highest) << i;
}

}  // namespace
}  // namespace sl::rt_test
