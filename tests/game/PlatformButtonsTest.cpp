/*
 * Drives PlatformButtons with a scripted host and checks which objects it shows, which age text it
 * keeps and what it sends. The component asks its questions in the first frame and the answers
 * come back through the AdMander bridge in the next, so a test sets the host's channel and texts
 * before startAndAnswer(). Whether the age panel is still due and which age text was kept are held
 * in shared state that outlasts a scene load, so each test builds a world of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScreenWorld.hpp"
#include "game/host_bridge/AdMander.hpp"
#include "game/host_bridge/PlatformButtons.hpp"

namespace game::screen_test {
namespace {

// Hides the constant of the same name from ScreenWorld.hpp within this unnamed namespace. The two
// addresses differ, so a test can tell the host's address from the one in the content settings.
constexpr const char* kPrivacyUrl = "https://privacy.example.com/agreement";

// Each test names just the options it changes, through designated initializers.
struct ButtonsOptions {
    bool withBridge = true;
    bool withMore = true;
    bool objectsShown = true;  // the scene state of every channel-specific object
};

// A screen with the bridge and a PlatformButtons whose every object is set (two buttons in
// each ad array); the age panel starts hidden.
struct ButtonsWorld : ScreenWorld {
    // Set again by the builder on every load of "Menu", so after a reload it refers to the new
    // screen's component.
    sl::Ref<PlatformButtons> buttons;

    explicit ButtonsWorld(ButtonsOptions options = {}) {
        host.privacyUrl = kPrivacyUrl;
        // The builder runs at scene load, after the constructor has returned. It therefore copies
        // the options, and because it keeps this, the world must stay where it was constructed.
        addScene("Menu", [this, options](sl::Runtime& rt, sl::Scene& scene) {
            if (options.withBridge)
                rt.createObject("AdMander", nullptr, &scene).addComponent<AdMander>();
            sl::GameObject& canvas = rt.createObject("Canvas", nullptr, &scene);
            auto* b = canvas.addComponent<PlatformButtons>();
            buttons = b;
            auto make = [&](const char* name) {
                sl::GameObject& o = rt.createObject(name, &canvas);
                o.setActive(options.objectsShown);
                return &o;
            };
            // Without this option the reference stays null, and shown() must not be called on it.
            if (options.withMore) b->More = make("More");
            b->CCTS = make("CCTS");
            b->PA = make("PA");
            b->AgeImage_hw = make("AgeImage_hw");
            b->CC = make("CC");
            b->ADButton = {make("AD1"), make("AD2")};
            b->ADButton_hw = {make("ADhw1"), make("ADhw2")};
            b->agePanel = make("AgePanel");
            // Overrides the state make() gave it, so a visible age panel is the component's doing
            // even when the other objects start shown.
            b->agePanel->setActive(false);
            sl::GameObject& text = rt.createObject("AgeText", &canvas);
            b->ageText = text.addComponent<sl::Text>();
            // A text that is not empty, so that a test can see an empty answer replace it.
            b->ageText->text = "scene age text";
        });
    }
    // Starts and runs the frame in which the host's answers arrive.
    void startAndAnswer() {
        start();
        frames(1);
    }
    AdManderShared& bridge() { return AdMander::shared(*runtime); }
    // Reads the object's own flag and leaves its parents out, as that flag is what the builder and
    // the tests set.
    bool shown(const sl::Ref<sl::GameObject>& o) const { return o->activeSelf(); }
};

TEST(PlatformButtonsTest, FirstFrameAsksForAddressChannelAndAgeTextInOrder) {
    ButtonsWorld world;
    // Only the first frame runs, so the list holds the questions before any answer has arrived.
    world.start();
    std::vector<std::string> sent;
    for (const auto& command : world.host.commands())
        if (command.method != "GetName")
            sent.push_back(command.method + (command.args.empty() ? "" : " " + command.args[0]));
    EXPECT_EQ(sent,
              (std::vector<std::string>{"ChangePA", "ChangePlatform", "BtnClick ChangeAgeText"}));
}

TEST(PlatformButtonsTest, EachChannelShowsItsColumn) {
    struct Column {
        const char* channel;
        bool more, ccts, pa, ageImage, cc, ad, adHw, agePanel;
    };
    // The channel is matched with its case: "Huawei" gets the same column as an unknown or empty
    // channel, with just ADButton shown. The columns of "oppo" and "vivo" differ only in More.
    const std::vector<Column> columns = {
        {"huawei", false, false, false, true, true, false, true, true},
        {"oppo", true, true, true, false, false, true, false, false},
        {"vivo", false, true, true, false, false, true, false, false},
        {"Huawei", false, false, false, false, false, true, false, false},
        {"OPPO", false, false, false, false, false, true, false, false},
        {"Vivo", false, false, false, false, false, true, false, false},
        {"xiaomi", false, false, false, false, false, true, false, false},
        {"", false, false, false, false, false, true, false, false},
    };
    for (const Column& c : columns) {
        // An object the component forgot to set would keep its first state and could match the
        // column by luck. Starting once shown and once hidden makes one of the two runs fail.
        for (const bool sceneState : {true, false}) {
            SCOPED_TRACE(std::string("channel \"") + c.channel + "\", objects first " +
                         (sceneState ? "shown" : "hidden"));
            // A new world for each run, because the age panel is shown once per runtime.
            ButtonsWorld world({.objectsShown = sceneState});
            world.host.channel = c.channel;
            world.startAndAnswer();
            const PlatformButtons& b = *world.buttons;
            EXPECT_EQ(world.shown(b.More), c.more);
            EXPECT_EQ(world.shown(b.CCTS), c.ccts);
            EXPECT_EQ(world.shown(b.PA), c.pa);
            EXPECT_EQ(world.shown(b.AgeImage_hw), c.ageImage);
            EXPECT_EQ(world.shown(b.CC), c.cc);
            for (const auto& ad : b.ADButton) EXPECT_EQ(world.shown(ad), c.ad) << ad->name();
            for (const auto& ad : b.ADButton_hw) EXPECT_EQ(world.shown(ad), c.adHw) << ad->name();
            EXPECT_EQ(world.shown(b.agePanel), c.agePanel);
            // The flag is true while the panel is still due, so only the "huawei" column, which
            // shows the panel, uses it up.
            EXPECT_EQ(world.bridge().showAge, !c.agePanel);
        }
    }
}

TEST(PlatformButtonsTest, ObjectsKeepTheirSceneStateUntilAReport) {
    ButtonsWorld world({.objectsShown = true});
    world.host.channel = "huawei";
    world.start();
    EXPECT_TRUE(world.shown(world.buttons->More));
    EXPECT_TRUE(world.shown(world.buttons->ADButton[0]));
    // The report arrives in this frame, and the "huawei" column hides More.
    world.frames(1);
    EXPECT_FALSE(world.shown(world.buttons->More));
}

TEST(PlatformButtonsTest, AgePanelIsShownOncePerRun) {
    ButtonsWorld world({.objectsShown = false});
    world.host.channel = "huawei";
    world.startAndAnswer();
    ASSERT_TRUE(world.shown(world.buttons->agePanel));

    // Hidden by hand, as a player closing it would leave it; otherwise a second showing could not
    // be told from the first.
    world.buttons->agePanel->setActive(false);
    world.host.send("PlatformChangeCallBack", "huawei");
    world.frames(1);
    EXPECT_FALSE(world.shown(world.buttons->agePanel)) << "a second report";
    // Shows that the second report was handled, so the hidden panel is not just the result of a
    // lost message.
    EXPECT_TRUE(world.shown(world.buttons->ADButton_hw[1]));

    world.runtime->loadScene("Menu");
    world.frames(2);  // the new screen asks, the host answers
    EXPECT_TRUE(world.shown(world.buttons->AgeImage_hw)) << "a later screen gets its buttons";
    EXPECT_FALSE(world.shown(world.buttons->agePanel)) << "but no age panel";
}

TEST(PlatformButtonsTest, AgePanelFollowsTheBridgesStoredChannel) {
    ButtonsWorld world({.objectsShown = false});
    world.host.channel = "oppo";
    world.startAndAnswer();
    // The direct call applies the "huawei" buttons, hence the visible CC. The age panel goes by
    // the channel the bridge has stored, so it stays hidden and is still due afterwards.
    world.buttons->ChangePlatform("huawei");  // not a report: the bridge still says "oppo"
    EXPECT_TRUE(world.shown(world.buttons->CC));
    EXPECT_FALSE(world.shown(world.buttons->agePanel));
    EXPECT_TRUE(world.bridge().showAge);
}

TEST(PlatformButtonsTest, FirstNonEmptyAgeTextIsKeptForTheRun) {
    ButtonsWorld world;
    // An empty answer is written to the label but not kept, which leaves the place open for the
    // first real text, the 12+ one. The 16+ text then comes too late.
    world.host.ageText = "";
    world.startAndAnswer();
    EXPECT_EQ(world.buttons->ageText->text, "") << "an empty first text is shown";
    EXPECT_EQ(PlatformButtons::shared(*world.runtime).ageString, "");

    world.host.send("AgeTextCallBack", "适龄提示：12+");
    world.frames(1);
    world.host.send("AgeTextCallBack", "适龄提示：16+");
    world.frames(1);
    EXPECT_EQ(world.buttons->ageText->text, "适龄提示：12+");

    // With the label altered by hand, the next report has to write it again. It writes the kept
    // 12+ text and drops "third".
    world.buttons->ageText->text = "changed";
    world.host.send("AgeTextCallBack", "third");
    world.frames(1);
    EXPECT_EQ(world.buttons->ageText->text, "适龄提示：12+") << "each text rewrites the kept one";
    EXPECT_EQ(PlatformButtons::shared(*world.runtime).ageString, "适龄提示：12+");
}

TEST(PlatformButtonsTest, SubscribedOnlyWhileEnabledAndNeverTwice) {
    ButtonsWorld world({.objectsShown = false});
    world.startAndAnswer();
    // The number of listeners for channel reports and for age texts, in that order.
    auto counts = [&] {
        return std::make_pair(world.bridge().platformChangeAction.size(),
                              world.bridge().ageTextAction.size());
    };
    EXPECT_EQ(counts(), std::make_pair(std::size_t{1}, std::size_t{1}));

    world.buttons->setEnabled(false);
    EXPECT_EQ(counts(), std::make_pair(std::size_t{0}, std::size_t{0}));
    // This report would show More if a listener were left, as the objects start hidden and "oppo"
    // shows it.
    world.host.send("PlatformChangeCallBack", "oppo");
    world.frames(1);
    EXPECT_FALSE(world.shown(world.buttons->More)) << "a disabled component ignores reports";

    world.buttons->setEnabled(true);
    // Enabling the component and then switching its object off and on passes through both ways of
    // being enabled. A subscription that was not removed on the way would make the counts 2.
    world.buttons->gameObject().setActive(false);
    world.buttons->gameObject().setActive(true);
    EXPECT_EQ(counts(), std::make_pair(std::size_t{1}, std::size_t{1}));
    world.host.send("PlatformChangeCallBack", "oppo");
    world.frames(1);
    EXPECT_TRUE(world.shown(world.buttons->More));

    // The bridge's lists outlast the load, so the old screen has to unsubscribe as it goes or the
    // counts would be 2.
    world.runtime->loadScene("Menu");
    world.frames(1);
    EXPECT_EQ(counts(), std::make_pair(std::size_t{1}, std::size_t{1})) << "the old screen left";
}

TEST(PlatformButtonsTest, ScreenWithoutMoreHandlesEveryChannel) {
    // Covers the columns that would show More and those that would hide it, since both have to
    // cope with the null reference.
    for (const char* channel : {"huawei", "oppo", "vivo", "other"}) {
        SCOPED_TRACE(channel);
        ButtonsWorld world({.withMore = false, .objectsShown = false});
        world.host.channel = channel;
        world.startAndAnswer();
        EXPECT_EQ(world.shown(world.buttons->CCTS),
                  std::string(channel) == "oppo" || std::string(channel) == "vivo");
        // The click does not depend on the object either; the test passes if the call returns.
        world.buttons->ClickMore();
    }
}

TEST(PlatformButtonsTest, ClicksGoThroughTheBridge) {
    ButtonsWorld world;
    world.startAndAnswer();
    // Startup has already sent a BtnClick for the age text. Clearing leaves only what the clicks
    // send.
    world.host.clearCommands();
    world.buttons->ClickMore();
    world.buttons->ClickCCTS();
    // wasCalled takes the expected argument by pointer, so the strings need names.
    const std::string more = "More";
    const std::string ccts = "CCTS";
    EXPECT_TRUE(world.host.wasCalled("BtnClick", &more));
    EXPECT_TRUE(world.host.wasCalled("BtnClick", &ccts));
    // Opens an address on the device. The expected one is the host's, which the first frame asked
    // for, and not the one from the content settings.
    world.buttons->ClickPA();
    EXPECT_EQ(world.device.lastOpenedUrl, kPrivacyUrl);
}

// The scene has no AdMander, so the clicks must send no command and open no address. The last
// check wants at least one log line, so the absence does not pass in silence.
TEST(PlatformButtonsTest, WithoutABridgeNothingIsSentAndNothingBreaks) {
    ButtonsWorld world({.withBridge = false});
    world.startAndAnswer();
    world.buttons->ClickMore();
    world.buttons->ClickCCTS();
    world.buttons->ClickPA();
    EXPECT_TRUE(world.host.commands().empty());
    EXPECT_TRUE(world.device.lastOpenedUrl.empty());
    EXPECT_FALSE(world.log.lines().empty());
}

}  // namespace
}  // namespace game::screen_test
