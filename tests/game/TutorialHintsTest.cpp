#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ScreenWorld.hpp"
#include "game/play/Tutorial.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/ui/Text.hpp"

namespace game::screen_test {
namespace {

constexpr std::string_view kCanvas = "Levels/Level01/TutorialCanvas/";

// Level 1 of the shipped "GamePlay" scene, after its first frames.
struct TutorialWorld : ScreenWorld {
    TutorialWorld() {
        const sl::Content content = shippedContent();
        scenes = gamePlayScenes(content);
        store.setInt("level", 1);
        store.setInt("levelUnlock", 1);
        create();
        runtime->setTemplates(content.templates);
        runtime->launch();
        frames(3);
    }
    sl::GameObject* at(std::string_view name) const {
        return runtime->objectAtPath(std::string(kCanvas) + std::string(name));
    }
    std::string hint(std::string_view panel) const {
        const sl::GameObject* o = at(panel);
        const sl::Text* text = o ? o->getComponentInChildren<sl::Text>(true) : nullptr;
        return text ? text->text : "(none)";
    }
    bool shown(std::string_view name) const {
        const sl::GameObject* o = at(name);
        return o && o->activeInHierarchy();
    }
    Tutorial& tutorial() const { return *runtime->findComponent<Tutorial>(); }
    void desktop(bool on) {
        runtime->input().setMouseAndKeyboard(on);
        frames(1);
    }
};

// Hints follow the input mode both ways, from the frame a panel is shown; a hint without a
// gesture keeps its one wording.
TEST(TutorialHints, HintsFollowTheInputMode) {
    TutorialWorld w;
    EXPECT_EQ(w.hint("Panel1"), "Drag the left stick to walk");
    w.desktop(true);
    EXPECT_EQ(w.hint("Panel1"), "Press W A S D to walk");
    w.desktop(false);
    EXPECT_EQ(w.hint("Panel1"), "Drag the left stick to walk");

    w.desktop(true);
    w.tutorial().CharacterMove();
    w.run(1.05);
    ASSERT_TRUE(w.shown("Panel2"));
    EXPECT_EQ(w.hint("Panel2"), "Move the mouse to look around");
    w.tutorial().CharacterRotate();
    w.run(1.05);
    ASSERT_TRUE(w.shown("Panel3"));
    EXPECT_EQ(w.hint("Panel3"), "Walk up to the green jeep");
}

// With mouse and keyboard the touch rig is not drawn: its controls get no arrow, while the
// use-pack button and the radar, drawn in both modes, still do.
TEST(TutorialHints, MouseAndKeyboardMarkNoTouchControl) {
    TutorialWorld w;
    EXPECT_TRUE(w.shown("ControlArrow"));  // the stick, by touch
    w.desktop(true);
    EXPECT_FALSE(w.shown("ControlArrow"));
    Tutorial& t = w.tutorial();
    const auto next = [&](void (Tutorial::*handler)()) {
        (t.*handler)();
        w.run(1.05);
    };
    next(&Tutorial::CharacterMove);
    next(&Tutorial::CharacterRotate);
    next(&Tutorial::PickUpCar);
    EXPECT_FALSE(w.shown("ControlArrow"));  // zoom
    next(&Tutorial::GunAimSet);
    EXPECT_FALSE(w.shown("ControlArrow"));  // fire
    next(&Tutorial::ShootFire);
    EXPECT_TRUE(w.shown("ControlArrow"));  // the use-pack button
    EXPECT_EQ(w.hint("Panel6"), "Press H to use a health pack");
    next(&Tutorial::PlayerHealth);
    EXPECT_FALSE(w.shown("ControlArrow"));  // jump
    next(&Tutorial::MissionHelp);
    next(&Tutorial::MissionKey);
    EXPECT_TRUE(w.shown("ControlArrow"));  // the radar
    EXPECT_EQ(w.hint("Panel9"), "Press M to check the radar for the guard");
}

}  // namespace
}  // namespace game::screen_test
