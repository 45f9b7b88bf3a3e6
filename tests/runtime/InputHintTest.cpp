/*
 * Checks the text a hint shows: the object's original wording without mouse and keyboard, and the
 * desktop wording with its {key:...} placeholders filled in with them. A key's name comes from the
 * KeyNames set on the input if that gives one, and from the default keys otherwise. The hint
 * updates its text during a frame, so each step changes one thing, runs frames and reads the text.
 * The last test checks the placeholders through the scene parser.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "RuntimeTestSupport.hpp"
#include "runtime/RuntimeTypes.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/input/KeyCodes.hpp"
#include "runtime/input/KeyNames.hpp"
#include "runtime/scene/SceneFile.hpp"
#include "runtime/ui/InputHint.hpp"
#include "runtime/ui/Text.hpp"

namespace sl::rt_test {
namespace {

// Both tests install these; {key:fly} is refused below because fly is not among them.
constexpr std::array<DefaultKey, 2> kTestKeys{{
    {"jump", keycode::kSpace},
    {"healthPack", keycode::letter('h')},
}};

// A front end's bindings: the names it was told, and a revision that moves with each change.
class FakeKeyNames : public KeyNames {
public:
    // Raises the revision on each call, so a reader can notice a rebind without comparing names.
    void bind(const std::string& action, std::string name) {
        names_[action] = std::move(name);
        ++revision_;
    }
    // An empty string means the action is not bound here, and the hint then falls back to the
    // default key.
    std::string keyName(std::string_view action) const override {
        const auto it = names_.find(action);
        return it == names_.end() ? std::string() : it->second;
    }
    unsigned revision() const override { return revision_; }

private:
    // std::less<> lets find() take the string_view as it is, without building a std::string.
    std::map<std::string, std::string, std::less<>> names_;
    unsigned revision_ = 0;
};

class InputHintTest : public RuntimeFixture {
protected:
    InputHintTest() { installDefaultKeys(kTestKeys); }

    Text& hint(std::string desktopText) {
        GameObject& o = object("Hint");
        Text& text = *o.addComponent<Text>();
        // Set before the hint is added, since this wording must come back when mouse and keyboard
        // are switched off.
        text.text = "Tap the red cross";
        o.addComponent<InputHint>()->desktopText = std::move(desktopText);
        return text;
    }
};

TEST_F(InputHintTest, DesktopWordingNamesTheBoundKeysAndFollowsARebind) {
    start();
    Text& text = hint("Press {key:healthPack} to heal, {key:jump} to jump");
    Input& input = rt().input();
    frames(1);
    EXPECT_EQ(text.text, "Tap the red cross");

    input.setMouseAndKeyboard(true);
    frames(1);
    EXPECT_EQ(text.text, "Press H to heal, Space to jump") << "no front end: the default keys";

    FakeKeyNames keys;
    keys.bind("healthPack", "J");
    input.setKeyNames(&keys);
    frames(1);
    EXPECT_EQ(text.text, "Press J to heal, Space to jump") << "an action it does not bind";

    // A marker that a write by the hint would replace.
    text.text = "left alone";
    frames(3);
    EXPECT_EQ(text.text, "left alone") << "nothing changed, nothing written";

    keys.bind("healthPack", "Right mouse button");
    frames(1);
    EXPECT_EQ(text.text, "Press Right mouse button to heal, Space to jump") << "a rebind";

    // Also drops the input's pointer to keys, a local that is destroyed before the fixture's
    // runtime.
    input.setKeyNames(nullptr);
    frames(1);
    EXPECT_EQ(text.text, "Press H to heal, Space to jump") << "front end gone";

    input.setMouseAndKeyboard(false);
    frames(1);
    EXPECT_EQ(text.text, "Tap the red cross");
}

TEST(InputHintText, PlaceholdersAreCheckedWhenTheSceneLoads) {
    // No fixture here, so the types and keys are installed by hand before parsing.
    registerRuntimeTypes();
    installDefaultKeys(kTestKeys);
    struct Case {
        const char* desktopText;
        const char* problem;  // "" for a sound text
    };
    const std::vector<Case> cases{
        {"Press {key:jump} to jump, {key:healthPack} to heal", ""},
        {"No key named here", ""},
        {"Press {key:fly} to fly", R"("{key:fly}" names no action's key)"},
        {"Press {key:} to jump", "names no action's key"},
        {"Press {jump} to jump", R"("{jump}" names no action's key)"},
        {"Press {key:{key:jump}} to jump", "names no action's key"},
        {"Press {key:jump to jump", "an unclosed '{'"},
        {"Press } to jump", "a '}' outside a placeholder"},
        {"Press {key:jump}} to jump", "a '}' outside a placeholder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktopText);
        // The text goes into the JSON unescaped, which works because no case holds a quote or a
        // backslash.
        const std::string json = std::string(R"({"scene": "Hints", "objects": [{"name": "Hint",
            "components": [{"type": "Text", "text": "t"}, {"type": "InputHint",
            "desktopText": ")") + c.desktopText +
                                 R"("}]}]})";
        const auto parsed = parseSceneFile(json, "tests/Hints.json", {});
        if (!*c.problem) {
            EXPECT_TRUE(parsed.ok()) << parsed.error();
            continue;
        }
        ASSERT_FALSE(parsed.ok());
        EXPECT_THAT(parsed.error(), testing::StartsWith("tests/Hints.json: object \"Hint\""));
        EXPECT_THAT(parsed.error(), testing::HasSubstr("component InputHint"));
        EXPECT_THAT(parsed.error(), testing::HasSubstr(c.problem));
    }
}

}  // namespace
}  // namespace sl::rt_test
