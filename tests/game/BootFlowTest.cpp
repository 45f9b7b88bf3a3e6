#include <gtest/gtest.h>

#include <string>

#include "ScreenWorld.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/LoadingScene.hpp"
#include "game/flow/SplashScene.hpp"
#include "game/host_bridge/AdMander.hpp"
#include "runtime/scene/Content.hpp"

namespace game::boot_test {

using namespace screen_test;
namespace {

// The boot path of the build: the splash at index 0, then the scenes the game names.
struct FlowWorld : ScreenWorld {
    FlowWorld() {
        addScene("Splash", [](sl::Runtime& rt, sl::Scene& scene) {
            rt.createObject("SplashScene", nullptr, &scene).addComponent<SplashScene>();
        });
        addScene("MainMenu", [](sl::Runtime&, sl::Scene&) {});
        addScene("LoadingScene", [](sl::Runtime& rt, sl::Scene& scene) {
            rt.createObject("LoadingScene", nullptr, &scene).addComponent<LoadingScene>();
        });
        addScene("GamePlay", [](sl::Runtime&, sl::Scene&) {});
        create();
    }
};

// 1/60 s frames: the splash's first frame is frame 1, so its 2 s wait ends in frame 121 and
// the request takes effect at the start of frame 122.
constexpr int kLastSplashFrame = 121;

TEST(SplashSceneTest, ReachesTheMainMenuTwoScaledSecondsAfterItsFirstFrameWhateverTheScale) {
    for (const float leftover : {1.0f, 0.0f, 0.25f}) {
        SCOPED_TRACE(testing::Message() << "time scale before launch " << leftover);
        FlowWorld world;
        sl::Runtime& rt = *world.runtime;
        rt.setTimeScale(leftover);
        rt.launch();
        world.frames(1);
        EXPECT_EQ(world.sceneName(), "Splash");
        EXPECT_EQ(rt.timeScale(), 1.0f);
        EXPECT_EQ(world.device.busyShown, 1);

        world.frames(kLastSplashFrame - 1);
        EXPECT_EQ(world.sceneName(), "Splash") << "not before 2 s";
        world.frames(1);
        EXPECT_EQ(world.sceneName(), "MainMenu");
    }
}

TEST(SplashSceneTest, ItsWaitCountsScaledTime) {
    FlowWorld world;
    sl::Runtime& rt = *world.runtime;
    rt.launch();
    world.frames(1);
    rt.setTimeScale(0.0f);
    world.frames(600);
    EXPECT_EQ(world.sceneName(), "Splash");
    rt.setTimeScale(1.0f);
    world.frames(kLastSplashFrame);
    EXPECT_EQ(world.sceneName(), "MainMenu");
}

TEST(LoadingSceneTest, ShowsTheIndicatorUnpausesAndRequestsGamePlayAtOnce) {
    FlowWorld world;
    sl::Runtime& rt = *world.runtime;
    rt.loadScene("LoadingScene");
    rt.setTimeScale(0.0f);  // as after a replay from the game-over panel
    world.frames(1);
    EXPECT_EQ(world.sceneName(), "LoadingScene");
    EXPECT_EQ(rt.timeScale(), 1.0f);
    EXPECT_EQ(world.device.busyShown, 1);
    world.frames(1);
    EXPECT_EQ(world.sceneName(), "GamePlay");
}

TEST(BootScreensTest, StartDialogIsAHandlerThatShowsTheIndicator) {
    FlowWorld world;
    sl::Runtime& rt = *world.runtime;
    rt.launch();
    world.frames(1);
    sl::Component* splash = rt.findComponent("SplashScene");
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(rt.invoke(*splash, "startDialog"));
    EXPECT_EQ(world.device.busyShown, 2);

    rt.loadScene("LoadingScene");
    world.frames(1);
    sl::Component* loading = rt.findComponent("LoadingScene");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(rt.invoke(*loading, "startDialog"));
    EXPECT_EQ(world.device.busyShown, 4);
}

// The shipped content: the splash is the launch scene, holds the bridge with cheating off,
// and hands over to the main menu, whose own bridge gives way to the first.
TEST(ShippedContentTest, BootsFromTheSplashToTheMainMenuWithTheSplashBridge) {
    auto content = sl::session::loadGameContent(STRIKELINE_CONTENT_DIR);
    ASSERT_TRUE(content.ok()) << content.error();
    ScreenWorld world;
    world.content = std::move(content).value();
    world.scenes = world.content.catalogue;
    sl::Runtime& rt = world.create();
    rt.launch();
    world.frames(1);
    EXPECT_EQ(rt.activeScene()->buildIndex(), 0);
    const sl::Ref<AdMander> bridge = AdMander::shared(rt).Instance;
    ASSERT_TRUE(bridge);
    EXPECT_FALSE(bridge->cheating);
    EXPECT_EQ(world.host.bridgeName(), bridge->gameObject().name());
    EXPECT_FALSE(AdMander::shared(rt).PAURL.empty()) << "the content gives the privacy default";

    world.frames(kLastSplashFrame);
    EXPECT_EQ(world.sceneName(), "MainMenu");
    EXPECT_EQ(AdMander::shared(rt).Instance, bridge);
    int bridges = 0;
    for (sl::Component* c : rt.components()) bridges += c->type().name == "AdMander";
    EXPECT_EQ(bridges, 1);
}

}  // namespace
}  // namespace game::boot_test
