#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenWorld.hpp"
#include "game/play/GameManager.hpp"
#include "kit/weapons/Weapon.hpp"
#include "runtime/scene/Content.hpp"

namespace game::screen_test {
namespace {

// What the level looked like when the host heard a command.
struct Heard {
    std::string command;
    float timeScale = -1.0f;
    bool pauseUp = false;
    bool settingsUp = false;
    bool gameOverUp = false;
    bool completionUp = false;
    bool replayLogged = false;
};

// A scripted host that notes the level's state at each "BtnClick".
class WitnessHost : public ScriptedHost {
public:
    std::function<Heard(const std::string&)> look;
    std::vector<Heard> heard;

    void call(std::string_view method, const std::vector<std::string>& args) override {
        if (method == "BtnClick" && look && !args.empty()) heard.push_back(look(args[0]));
        ScriptedHost::call(method, args);
    }
};

// The real "GamePlay" scene with empty menu and loading scenes to leave for.
struct PlayWorld {
    static constexpr float kFrame = ScreenWorld::kFrame;
    sl::CaptureLog log;
    RecordingStore store;
    sl::Random random{0};
    sl::ManualWallClock clock{kNewYear2026};
    sl::RecordingDevice device{log};
    WitnessHost host;
    sl::SceneCatalogue scenes;
    std::unique_ptr<sl::Runtime> runtime;

    PlayWorld() {
        const sl::Content content = shippedContent();
        scenes = gamePlayScenes(content);
        runtime = sl::session::bootGame(sl::Services{log, store, random, clock, device, host},
                                        content, scenes);
        host.look = [this](const std::string& command) {
            const auto shown = [this](std::string_view path) {
                const sl::GameObject* o = runtime->objectAtPath(path);
                return o && o->activeInHierarchy();
            };
            return Heard{command,
                         runtime->timeScale(),
                         shown("Canvas/pnPause"),
                         shown("Canvas/settingPanel"),
                         shown("Canvas/pnGameOver"),
                         shown("Canvas/pnLevelComplete"),
                         log.contains("Re-Playing")};
        };
        runtime->launch();
        for (int i = 0; i < 3; ++i) runtime->frame(kFrame);
        host.heard.clear();
    }
    GameManager& controller() { return *GameManager::instance(*runtime, "test"); }
    void run(double seconds) {
        const double end = runtime->time().unscaledTime + seconds;
        while (runtime->time().unscaledTime < end) runtime->frame(kFrame);
    }
};

// Each host command goes out once its state is in place: the panel up and time stopped, or
// time restarted before leaving, or the replay already asked for.
TEST(GamePlaySceneTest, HostCommandsGoOutAfterTheStateTheyReport) {
    struct Case {
        void (GameManager::*handler)();
        Heard expected;
    };
    const Case cases[] = {
        {&GameManager::btn_pause, {"GamePause", 0.0f, true, false, false, false, false}},
        {&GameManager::SettingOn, {"GameSetting", 0.0f, false, true, false, false, false}},
        {&GameManager::GameOver, {"GameEnd", 0.0f, false, false, true, false, false}},
        {&GameManager::btn_Replay, {"GameRestart", 1.0f, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.command);
        PlayWorld world;
        (world.controller().*c.handler)();
        ASSERT_EQ(world.host.heard.size(), 1u);
        const Heard& h = world.host.heard[0];
        EXPECT_EQ(h.command, c.expected.command);
        EXPECT_EQ(h.timeScale, c.expected.timeScale);
        EXPECT_EQ(h.pauseUp, c.expected.pauseUp);
        EXPECT_EQ(h.settingsUp, c.expected.settingsUp);
        EXPECT_EQ(h.gameOverUp, c.expected.gameOverUp);
        EXPECT_EQ(h.replayLogged, c.expected.replayLogged);
    }
    // From the pause, the main menu restarts time before the host hears "GameHome".
    PlayWorld world;
    world.controller().btn_pause();
    world.controller().btn_MainMenu();
    ASSERT_EQ(world.host.heard.size(), 2u);
    EXPECT_EQ(world.host.heard[1].command, "GameHome");
    EXPECT_EQ(world.host.heard[1].timeScale, 1.0f);
    // Completion: the panel up and time stopped, 1 s later.
    PlayWorld won;
    won.controller().LevelComplete();
    EXPECT_TRUE(won.host.heard.empty());
    won.run(1.1);
    ASSERT_EQ(won.host.heard.size(), 1u);
    EXPECT_EQ(won.host.heard[0].command, "GameCompleted");
    EXPECT_EQ(won.host.heard[0].timeScale, 0.0f);
    EXPECT_TRUE(won.host.heard[0].completionUp);
}

// The player is the setup's Player and tagged "Player"; the only weapons of the scene, in all
// 25 levels, are the player's own six.
TEST(GamePlaySceneTest, TheOnlyWeaponsAreThePlayersAndThePlayerIsTagged) {
    PlayWorld world;
    const sl::GameObject* player = world.runtime->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, world.runtime->objectAtPath("Player"));
    int weapons = 0;
    for (const sl::Component* c : world.runtime->components()) {
        if (!dynamic_cast<const kit::Weapon*>(c)) continue;
        ++weapons;
        const sl::GameObject* o = &c->gameObject();
        while (o->parent()) o = o->parent();
        EXPECT_EQ(o, player) << c->gameObject().path();
    }
    EXPECT_EQ(weapons, 6);
}

}  // namespace
}  // namespace game::screen_test
