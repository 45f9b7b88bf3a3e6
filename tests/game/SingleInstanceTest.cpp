/*
 * Exercises objects meant to exist once, or once per scene, while scenes are loaded and unloaded.
 * Each case describes its scenes as builder functions on a ScreenWorld, launches the runtime, and
 * runs a frame after launch or a load before looking at the result. The registrations under test
 * live in the runtime's shared storage as sl::Ref values, which read as empty once their target is
 * destroyed. Three patterns are covered: a singleton that creates itself on demand, a carrier of
 * which the first in the run survives, and a per-scene manager reached through liveInstance.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenWorld.hpp"
#include "game/profile/DontDestroyOnLoad.hpp"
#include "game/profile/InAppManager.hpp"
#include "game/profile/SingleInstance.hpp"

namespace game::boot_test {

using namespace screen_test;
namespace {

// A scene-scoped manager: it stores itself in its class-wide `instance` when created.
class SceneManagerProbe;
// Fetched with shared<SceneManagerProbeShared>(), so the registration belongs to one runtime
// rather than to the process.
struct SceneManagerProbeShared {
    sl::Ref<SceneManagerProbe> instance;
};
// Registration happens in onCreate and overwrites whatever is stored, with no check for an earlier
// probe. That is what lets a newly loaded scene replace an entry whose object has gone.
class SceneManagerProbe : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "SceneManagerProbe";
    static void describe(sl::TypeTable<SceneManagerProbe>&) {}

protected:
    void onCreate() override { runtime().shared<SceneManagerProbeShared>().instance = this; }
};

// Reads the registration directly. InAppManager::instance would create a holder when none is
// registered, so it can't be used to check that the entry is empty.
sl::Ref<InAppManager>& registeredStore(sl::Runtime& rt) {
    return rt.shared<SingletonShared<InAppManager>>().m_instance;
}

// With a parent given, the scene argument is passed as null and the parent alone places the
// object. DontDestroy is set after addComponent returns, so code that runs inside that call does
// not see the chosen value yet.
InAppManager& addStore(sl::Runtime& rt, sl::Scene& scene, const std::string& name, bool dontDestroy,
                       sl::GameObject* parent = nullptr) {
    sl::GameObject& object = rt.createObject(name, parent, parent ? nullptr : &scene);
    auto* store = object.addComponent<InAppManager>();
    store->DontDestroy = dontDestroy;
    return *store;
}

TEST(SingletonTest, ReadingWithNoneAroundCreatesAnObjectNamedAfterTheType) {
    ScreenWorld world;
    // The scene is left empty so that the first read of the instance has nothing to find and must
    // create the holder.
    world.addScene("Empty", [](sl::Runtime&, sl::Scene&) {});
    sl::Runtime& rt = world.create();
    rt.launch();
    world.frames(1);

    InAppManager* first = InAppManager::instance(rt);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "InAppManager");
    EXPECT_EQ(rt.findObject("InAppManager"), &first->gameObject());
    EXPECT_EQ(InAppManager::instance(rt), first);
    // A further frame gives the created holder time to run its own duplicate check, in which it
    // must not take itself for a second copy.
    world.frames(1);
    EXPECT_EQ(InAppManager::instance(rt), first) << "the created holder destroys nothing";
}

TEST(SingletonTest, AKeptHolderOutlivesSceneLoadsAndLaterCopiesDestroyThemselves) {
    ScreenWorld world;
    // The first holder sits under a parent: DontDestroy makes it a root of its own.
    world.addScene("First", [](sl::Runtime& rt, sl::Scene& scene) {
        sl::GameObject& managers = rt.createObject("Managers", nullptr, &scene);
        addStore(rt, scene, "Store", true, &managers);
    });
    world.addScene("Second", [](sl::Runtime& rt, sl::Scene& scene) {
        addStore(rt, scene, "Store copy", true);
    });
    sl::Runtime& rt = world.create();
    rt.launch();
    world.frames(1);
    InAppManager* kept = InAppManager::instance(rt);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->gameObject().name(), "Store");
    // The holder was built under Managers. Having no parent and belonging to survivors() is what
    // lets it outlive that object, which goes with the first scene.
    EXPECT_EQ(kept->gameObject().parent(), nullptr);
    EXPECT_EQ(kept->gameObject().scene(), &rt.survivors());

    // The second scene brings its own store, also marked DontDestroy. The one registered first
    // wins, and the newcomer's whole object goes, not just its component.
    rt.loadScene("Second");
    world.frames(1);
    EXPECT_EQ(world.sceneName(), "Second");
    EXPECT_EQ(InAppManager::instance(rt), kept);
    EXPECT_EQ(rt.findObject("Store copy"), nullptr) << "the newcomer's object is gone";
    EXPECT_EQ(rt.findObject("Managers"), nullptr) << "the old parent went with its scene";
}

TEST(SingletonTest, AHolderWithoutDontDestroyGoesWithItsSceneAndTheNextOneRegisters) {
    ScreenWorld world;
    world.addScene("First",
                   [](sl::Runtime& rt, sl::Scene& scene) { addStore(rt, scene, "Store", false); });
    world.addScene("Second", [](sl::Runtime& rt, sl::Scene& scene) {
        addStore(rt, scene, "Second store", false);
    });
    world.addScene("Bare", [](sl::Runtime&, sl::Scene&) {});
    sl::Runtime& rt = world.create();
    rt.launch();
    world.frames(1);
    // Held as a Ref and not as a raw pointer, because it is tested after its target is destroyed
    // and must then read as empty.
    const sl::Ref<InAppManager> first = InAppManager::instance(rt);

    rt.loadScene("Second");
    world.frames(1);
    EXPECT_FALSE(first) << "destroyed with its scene";
    InAppManager* second = InAppManager::instance(rt);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject().name(), "Second store");

    rt.loadScene("Bare");
    world.frames(1);
    // This check has to come before the next call to instance(), which fills the empty
    // registration with a newly created object named InAppManager.
    EXPECT_FALSE(registeredStore(rt)) << "the registration reads as none, never dangles";
    EXPECT_EQ(InAppManager::instance(rt)->gameObject().name(), "InAppManager");
}

// The rule is one survivor per run, whatever the object's name or scene: Music 2 loses within the
// same scene, Ambience in a later one, and a second Music when the first scene is loaded again.
TEST(DontDestroyOnLoadTest, OnlyTheFirstCarrierInTheRunSurvives) {
    ScreenWorld world;
    world.addScene("First", [](sl::Runtime& rt, sl::Scene& scene) {
        rt.createObject("Music", nullptr, &scene).addComponent<DontDestroyOnLoad>();
        rt.createObject("Music 2", nullptr, &scene).addComponent<DontDestroyOnLoad>();
    });
    world.addScene("Second", [](sl::Runtime& rt, sl::Scene& scene) {
        rt.createObject("Ambience", nullptr, &scene).addComponent<DontDestroyOnLoad>();
    });
    sl::Runtime& rt = world.create();
    rt.launch();
    world.frames(1);
    // The line is logged for both carriers, including the one that then destroys itself, so it
    // shows that a carrier was created and not that it was kept.
    EXPECT_TRUE(world.logged("Dont destroy : Music"));
    EXPECT_TRUE(world.logged("Dont destroy : Music 2"));
    const sl::Ref<sl::GameObject> music = rt.findObject("Music");
    ASSERT_TRUE(music);
    EXPECT_EQ(rt.findObject("Music 2"), nullptr);
    EXPECT_TRUE(rt.shared<DontDestroyOnLoadShared>().created);

    rt.loadScene("Second");
    world.frames(1);
    EXPECT_TRUE(world.logged("Dont destroy : Ambience"));
    EXPECT_EQ(rt.findObject("Ambience"), nullptr) << "another object in another scene goes too";

    // The first load already logged the same text for Music, so without clearing the log the next
    // check would pass even if the reloaded copy were never created.
    world.log.clear();
    rt.loadScene("First");
    world.frames(1);
    EXPECT_TRUE(world.logged("Dont destroy : Music")) << "the first scene's copy is created";
    EXPECT_TRUE(music) << "the survivor stays";
    EXPECT_EQ(music->scene(), &rt.survivors());
    // Both root lists are counted because a copy that failed to destroy itself could be in either:
    // the survivor sits among the survivors, a fresh copy starts in the active scene.
    int musics = 0;
    for (const auto& root : rt.survivors().roots()) musics += root->name() == "Music";
    for (const auto& root : rt.activeScene()->roots()) musics += root->name() == "Music";
    EXPECT_EQ(musics, 1) << "the reloaded copy destroyed itself";
}

// Two worlds live side by side in one process here. Setting the flag in the first must not show in
// the second, which would happen if it were a C++ static.
TEST(DontDestroyOnLoadTest, AFreshRuntimeStartsWithTheFlagCleared) {
    ScreenWorld first;
    first.create();
    first.runtime->shared<DontDestroyOnLoadShared>().created = true;
    ScreenWorld second;
    second.create();
    EXPECT_FALSE(second.runtime->shared<DontDestroyOnLoadShared>().created);
}

TEST(SceneInstanceTest, AStaticLeftFromAnUnloadedSceneReadsAsNoneAndIsSkippedWithALogLine) {
    ScreenWorld world;
    world.addScene("Level", [](sl::Runtime& rt, sl::Scene& scene) {
        rt.createObject("Controller", nullptr, &scene).addComponent<SceneManagerProbe>();
    });
    world.addScene("Menu", [](sl::Runtime&, sl::Scene&) {});
    sl::Runtime& rt = world.create();
    rt.launch();
    world.frames(1);
    // This is a reference to the shared entry itself, not a copy, so the later checks see it
    // become empty with the menu scene and filled again with the next level.
    const sl::Ref<SceneManagerProbe>& instance = rt.shared<SceneManagerProbeShared>().instance;
    EXPECT_NE(liveInstance(instance, rt, "SceneManagerProbe.instance", "the probe"), nullptr);

    rt.loadScene("Menu");
    world.frames(1);
    EXPECT_FALSE(instance);
    EXPECT_EQ(liveInstance(instance, rt, "SceneManagerProbe.instance", "the probe"), nullptr);
    // The log line is put together from the two texts passed to liveInstance: the name of the
    // missing instance and the caller that had to skip its work.
    EXPECT_TRUE(world.logged("SceneManagerProbe.instance is not available: the probe skipped"));

    rt.loadScene("Level");
    world.frames(1);
    EXPECT_TRUE(instance) << "the next level scene registers a new one";
}

}  // namespace
}  // namespace game::boot_test
