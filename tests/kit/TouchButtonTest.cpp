/*
 * Checks that on-screen buttons act as keys for whoever reads the input, and that the touch rig
 * gives its buttons their keys. A button test queues a press with a finger id and a point, runs a
 * frame, then asks Input for keyDown, keyHeld and keyUp. The rig test calls the type's validator
 * directly, before the rig is switched on.
 */
#include "KitWorld.hpp"
#include "kit/controls/PlayerActions.hpp"
#include "kit/controls/TouchButton.hpp"
#include "kit/controls/TouchRig.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/RectTransform.hpp"

namespace kit::test {
namespace {

class TouchButtonTest : public KitWorld {
protected:
    TouchButton& button(int code) {
        sl::GameObject& canvas = rt().createObject("Canvas");
        canvas.addComponent<sl::Canvas>();
        sl::GameObject& b = rt().createObject("Button", &canvas);
        // The tests press at this same point; move one without the other and the presses no longer
        // land on the button.
        b.transform().setLocalPosition({100.0f, 100.0f, 0.0f});
        b.addComponent<sl::RectTransform>();
        b.addComponent<sl::Image>();
        auto* touch = b.addComponent<TouchButton>();
        touch->keyCode = code;
        return *touch;
    }
};

TEST_F(TouchButtonTest, AHeldButtonIsItsKeyHeldForEveryReader) {
    start();
    TouchButton& fire = button(sl::keycode::kMouseLeft);
    const sl::Input& input = rt().input();
    ASSERT_TRUE(rt().inputQueue().pointerDown(0, {100.0f, 100.0f}));
    frames(1);
    EXPECT_TRUE(fire.pressed());
    EXPECT_TRUE(input.keyDown(sl::keycode::kMouseLeft)) << "down in the frame of the press";
    EXPECT_TRUE(input.keyHeld(sl::keycode::kMouseLeft));
    // keyDown lasts for the frame of the press alone, while keyHeld stays as long as the finger
    // does.
    frames(3);
    EXPECT_FALSE(input.keyDown(sl::keycode::kMouseLeft));
    EXPECT_TRUE(input.keyHeld(sl::keycode::kMouseLeft));
    // A second finger on it changes nothing; the first one's release lets go.
    ASSERT_TRUE(rt().inputQueue().pointerDown(1, {100.0f, 100.0f}));
    ASSERT_TRUE(rt().inputQueue().pointerUp(0));
    frames(1);
    EXPECT_TRUE(input.keyUp(sl::keycode::kMouseLeft));
    EXPECT_FALSE(input.keyHeld(sl::keycode::kMouseLeft));
}

TEST_F(TouchButtonTest, ATapWithinOneFrameIsAKeystrokeAndHidingReleasesTheKey) {
    start();
    TouchButton& jump = button(sl::keycode::kSpace);
    const sl::Input& input = rt().input();
    ASSERT_TRUE(rt().inputQueue().pointerDown(0, {100.0f, 100.0f}));
    // Both events arrive before the frame, so that one frame reports the press although the key is
    // already up again.
    ASSERT_TRUE(rt().inputQueue().pointerUp(0));
    frames(1);
    EXPECT_TRUE(input.keyDown(sl::keycode::kSpace));
    EXPECT_FALSE(input.keyHeld(sl::keycode::kSpace));

    ASSERT_TRUE(rt().inputQueue().pointerDown(0, {100.0f, 100.0f}));
    frames(1);
    EXPECT_TRUE(input.keyHeld(sl::keycode::kSpace));
    jump.gameObject().setActive(false);  // a panel hides the rig while a finger is on it
    // Read with no frame in between: hiding must release the key at once, not at the next update.
    EXPECT_FALSE(input.keyHeld(sl::keycode::kSpace)) << "no key is left stuck down";
}

}  // namespace
}  // namespace kit::test

namespace kit::test {
namespace {

TEST_F(TouchButtonTest, TheRigNamesTheFirstMissingControlAndBindsTheOthers) {
    start();
    sl::GameObject& rigObject = rt().createObject("TouchRig");
    // Inactive while its children are added, so the rig is not switched on with controls still
    // absent.
    rigObject.setActive(false);
    auto* rig = rigObject.addComponent<TouchRig>();
    rt().createObject("Movement", &rigObject).addComponent<TouchJoystick>();
    // Leaves out the grenade button, so that it is the one control the validator can name.
    for (const ActionKeys& keys : kActionKeys)
        if (keys.action != PlayerAction::Grenade)
            rt().createObject(std::string(keys.name), &rigObject).addComponent<TouchButton>();
    const auto& validate = rig->type().validate;
    ASSERT_TRUE(validate);
    EXPECT_EQ(validate(*rig), "child \"Gernade\" with a TouchButton is missing");
    // The child's name has to match the spelling in the validator's message; an empty result means
    // nothing is missing.
    rt().createObject("Gernade", &rigObject).addComponent<TouchButton>();
    EXPECT_EQ(validate(*rig), "");
    rigObject.setActive(true);
    EXPECT_EQ(rigObject.child("Fire")->getComponent<TouchButton>()->keyCode,
              sl::keycode::kMouseLeft);
    EXPECT_EQ(rigObject.child("Gernade")->getComponent<TouchButton>()->keyCode, 'g');
}

}  // namespace
}  // namespace kit::test
