/*
 * Exercises the reward bridge from both ends: requests going out to a scripted host and call-backs
 * coming in as text. A request adds its target to the bridge's pending objects and sends
 * "id,method,component" with an optional argument; the call-back finds the pending entry by id,
 * invokes the named operation and removes the entry. The probe component records what reached it,
 * so a test can compare grants with pending entries. Platform, age and privacy messages pass
 * through state shared per runtime, which the last tests read or write with no bridge alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenWorld.hpp"
#include "game/host_bridge/AdMander.hpp"
#include "runtime/core/TypeTable.hpp"

namespace game::boot_test {

using namespace screen_test;
namespace {

// A reward target: records what the bridge invoked on it.
class RewardProbe : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "RewardProbe";

    std::vector<std::string> calls;  // "Grant()", "Grant(x)", "OnlyPlain()"

    void Grant() { calls.emplace_back("Grant()"); }
    void GrantWith(const std::string& argument) { calls.push_back("Grant(" + argument + ")"); }
    void OnlyPlain() { calls.emplace_back("OnlyPlain()"); }

    // "Grant" is registered twice, plain and with one string, so the recorded text shows which
    // overload the bridge picked. "OnlyPlain" has no string form, which gives the dispatch table a
    // request that must be refused.
    static void describe(sl::TypeTable<RewardProbe>& t) {
        t.operation("Grant", &RewardProbe::Grant);
        t.operation("Grant", &RewardProbe::GrantWith);
        t.operation("OnlyPlain", &RewardProbe::OnlyPlain);
    }
};

constexpr std::string_view kProbe = "RewardProbe";

// "Splash" holds the bridge and a reward target; "MainMenu" holds a second bridge of the
// same name; "Other" holds nothing.
class BridgeTest : public ::testing::Test {
protected:
    // Scenes are added before create(), and one frame runs after launch() so that the splash
    // objects exist when a test body starts. The accessors below rely on this.
    BridgeTest() {
        world.addScene("Splash", [](sl::Runtime& rt, sl::Scene& scene) {
            rt.createObject("AdMander", nullptr, &scene).addComponent<AdMander>();
            rt.createObject("Target", nullptr, &scene).addComponent<RewardProbe>();
        });
        world.addScene("MainMenu", [](sl::Runtime& rt, sl::Scene& scene) {
            rt.createObject("AdMander", nullptr, &scene).addComponent<AdMander>();
        });
        world.addScene("Other", [](sl::Runtime&, sl::Scene&) {});
        world.create().launch();
        world.frames(1);
    }

    sl::Runtime& rt() { return *world.runtime; }
    AdManderShared& statics() { return AdMander::shared(rt()); }
    // Dereferences Instance unchecked, so it may be used only while a bridge is alive.
    AdMander& bridge() { return *statics().Instance.get(); }
    RewardProbe& probe() { return *rt().findComponent<RewardProbe>(); }
    // The id is looked up by object name at each call, so the target must still exist.
    std::string id() const {
        return std::to_string(world.runtime->findObject("Target")->instanceId());
    }
    // Sends a reward request for the probe and returns the string the host received.
    std::string request(const std::string& method, const std::string& param = {}) {
        // Old commands are dropped first, so the last command can only come from this call. An
        // empty result means no ShowReward was sent, as happens when cheating is on.
        world.host.clearCommands();
        bridge().ShowReward(method, std::string(kProbe), probe().gameObject(), param);
        const auto& commands = world.host.commands();
        if (commands.empty() || commands.back().method != "ShowReward") return {};
        return commands.back().args.at(0);
    }
    std::size_t pending() { return bridge().objects.size(); }
    std::size_t sent(std::string_view method) const {
        std::size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& c : world.host.commands()) n += c.method == method;
        return n;
    }

    ScreenWorld world;
};

TEST_F(BridgeTest, TheFirstBridgeAnnouncesItselfAndSurvivesSceneLoads) {
    ASSERT_TRUE(statics().Instance);
    EXPECT_EQ(world.host.bridgeName(), "AdMander");
    EXPECT_EQ(sent("GetName"), 1u);
    // The bridge's object has left the splash scene for the survivors, which is why Instance still
    // holds after "Other" is loaded below.
    EXPECT_EQ(bridge().gameObject().scene(), &rt().survivors());

    rt().loadScene("Other");
    world.frames(1);
    EXPECT_TRUE(statics().Instance);
}

TEST_F(BridgeTest, ASecondBridgeSendsGetNameThenDisappears) {
    AdMander* first = &bridge();
    // Forgets the first bridge's GetName, so the single command expected below belongs to the
    // newcomer.
    world.host.clearCommands();
    rt().loadScene("MainMenu");
    world.frames(1);
    ASSERT_EQ(world.host.commands().size(), 1u);
    EXPECT_EQ(world.host.commands()[0].method, "GetName");
    EXPECT_EQ(world.host.commands()[0].args, std::vector<std::string>{"AdMander"});
    // The newcomer announces itself but must not take over Instance. Both objects bear the same
    // name, so the name the host now remembers still fits the survivor.
    EXPECT_EQ(statics().Instance.get(), first);
    int bridges = 0;
    for (sl::Component* c : rt().components()) bridges += c->type().name == "AdMander";
    EXPECT_EQ(bridges, 1) << "the newcomer's object is destroyed at the end of its frame";

    // The host's remembered name reaches the live bridge.
    world.host.send("PlatformChangeCallBack", "vivo");
    // A host message is not handled inside send(); the frame delivers it.
    world.frames(1);
    EXPECT_EQ(statics().platformString, "vivo");
}

TEST_F(BridgeTest, BtnClickLogsAndSendsUnlessCheating) {
    world.host.clearCommands();
    bridge().BtnClick("GamePause");
    EXPECT_TRUE(world.logged("------点击按钮: GamePause------"));
    ASSERT_EQ(world.host.commands().size(), 1u);
    EXPECT_EQ(world.host.commands()[0].method, "BtnClick");
    EXPECT_EQ(world.host.commands()[0].args, std::vector<std::string>{"GamePause"});

    world.host.clearCommands();
    // Cheating withholds the command but not the log line, so the click can still be followed in
    // the log.
    bridge().cheating = true;
    bridge().BtnClick("More");
    EXPECT_TRUE(world.logged("------点击按钮: More------"));
    EXPECT_TRUE(world.host.commands().empty());
}

TEST_F(BridgeTest, AWatchedVideoInvokesTheRequestedOperationOnce) {
    const std::string sentRequest = request("Grant");
    EXPECT_TRUE(world.logged("----观看奖励视频----"));
    // The three fields are the target's instance id, the operation and the component type, in that
    // order. RewardCallBack parses the same text, so a change of format has to be made on both
    // sides.
    EXPECT_EQ(sentRequest, id() + ",Grant,RewardProbe");
    EXPECT_EQ(pending(), 1u);
    EXPECT_TRUE(probe().calls.empty()) << "nothing is granted before the host calls back";

    ASSERT_TRUE(world.host.reward());
    world.frames(1);
    EXPECT_TRUE(world.logged("----视频奖励回调Grant----"));
    EXPECT_EQ(probe().calls, std::vector<std::string>{"Grant()"});
    EXPECT_EQ(pending(), 0u);

    // The same answer again finds nothing pending.
    world.host.send("RewardCallBack", sentRequest);
    world.frames(1);
    // The first answer removed the entry, so a repeated one matches nothing and can't grant twice.
    EXPECT_TRUE(world.logged("Cant find GameObject with instanceID: " + id()));
    EXPECT_EQ(probe().calls.size(), 1u);
}

// An empty argument leaves out the comma as well, giving three fields rather than four with an
// empty last one.
TEST_F(BridgeTest, ARequestArgumentIsAppendedOnlyWhenNotEmpty) {
    EXPECT_EQ(request("Grant", "gold"), id() + ",Grant,RewardProbe,gold");
    EXPECT_EQ(request("Grant", ""), id() + ",Grant,RewardProbe");
}

TEST_F(BridgeTest, CheatingGrantsBeforeShowRewardReturnsAndSendsNothing) {
    bridge().cheating = true;
    world.host.clearCommands();
    // Calls the bridge directly because there is no sent text to return. The grant is checked
    // without running a frame, which proves it happens inside the call.
    bridge().ShowReward("Grant", "RewardProbe", probe().gameObject());
    EXPECT_EQ(probe().calls, std::vector<std::string>{"Grant()"});
    EXPECT_EQ(pending(), 0u);
    EXPECT_TRUE(world.host.commands().empty());
    EXPECT_EQ(world.host.pendingRewards(), 0u);
}

// Pending entries are not merged by object: two requests make two entries, and each answer uses up
// one, so the count goes 2, 1, 0 while the probe is granted twice.
TEST_F(BridgeTest, TwoRequestsFromOneObjectGrantTwiceAndLeaveNothingPending) {
    (void)request("Grant");
    (void)request("Grant");
    EXPECT_EQ(pending(), 2u);
    ASSERT_TRUE(world.host.reward());
    world.frames(1);
    EXPECT_EQ(pending(), 1u);
    ASSERT_TRUE(world.host.reward());
    world.frames(1);
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"Grant()", "Grant()"}));
    EXPECT_EQ(pending(), 0u);
}

// The field count picks the overload: a non-empty fourth field of exactly four calls the string
// form, while three fields, an empty fourth or five fields call the plain one. The pending entry
// goes once the object and its component are found, even if the operation then can't be invoked. A
// call-back refused earlier, for a bad id, too few fields or a missing component, leaves the entry
// in place.
TEST_F(BridgeTest, CallBackDispatchFollowsTheFieldsOfTheRequest) {
    struct Case {
        const char* name;
        std::string callBack;            // "{id}" stands for the target's id
        std::vector<std::string> calls;  // what the probe received
        std::size_t pendingAfter;        // of the one pending request
        std::string logLine;             // a line that must be logged ("" for none)
    };
    const std::string cantFind = "Cant find GameObject with instanceID: ";
    // The ids cover both parse failures and well-formed misses: 999999 and -42 are valid numbers
    // that match nothing and are logged as not found, while "abc", trailing text and 4294967296,
    // which is 2 to the power 32, are not accepted as 32-bit ids.
    const std::vector<Case> cases = {
        {"three fields", "{id},Grant,RewardProbe", {"Grant()"}, 0, "----视频奖励回调Grant----"},
        {"non-empty fourth", "{id},Grant,RewardProbe,gold", {"Grant(gold)"}, 0, ""},
        {"empty fourth", "{id},Grant,RewardProbe,", {"Grant()"}, 0, ""},
        {"five fields", "{id},Grant,RewardProbe,a,b", {"Grant()"}, 0, ""},
        {"unknown id", "999999,Grant,RewardProbe", {}, 1, cantFind + "999999"},
        {"negative id", "-42,Grant,RewardProbe", {}, 1, cantFind + "-42"},
        {"missing component", "{id},Grant,Wallet", {}, 1, cantFind + "{id}"},
        {"two fields", "{id},Grant", {}, 1, ""},
        {"empty", "", {}, 1, ""},
        {"id not a number", "abc,Grant,RewardProbe", {}, 1, ""},
        {"id with trailing text", "{id}x,Grant,RewardProbe", {}, 1, ""},
        {"id beyond 32 bits", "4294967296,Grant,RewardProbe", {}, 1, ""},
        {"no such operation", "{id},Vanish,RewardProbe", {}, 0, ""},
        {"no one-string overload", "{id},OnlyPlain,RewardProbe,x", {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world, so leftovers are cleared and a fresh request is made. Each
        // case then starts with exactly one pending entry, which is what pendingAfter is measured
        // against.
        bridge().objects.clear();
        probe().calls.clear();
        world.log.clear();
        (void)request("Grant");
        std::string text = c.callBack;
        // Instance ids are known only at run time, so the four characters of "{id}" are replaced
        // here, at most once in each text.
        if (const auto at = text.find("{id}"); at != std::string::npos) text.replace(at, 4, id());
        std::string line = c.logLine;
        if (const auto at = line.find("{id}"); at != std::string::npos) line.replace(at, 4, id());
        // Taken after request(), which writes a log line of its own; counting earlier would let
        // that line pass for the refusal.
        const std::size_t linesBefore = world.log.lines().size();

        // Called directly rather than through the host, so the results can be checked without a
        // frame.
        bridge().RewardCallBack(text);

        EXPECT_EQ(probe().calls, c.calls);
        EXPECT_EQ(pending(), c.pendingAfter);
        if (!line.empty()) {
            EXPECT_TRUE(world.logged(line)) << line;
        }
        if (c.calls.empty()) {
            EXPECT_GT(world.log.lines().size(), linesBefore) << "a refusal is logged";
        }
    }
}

TEST_F(BridgeTest, ATargetDestroyedBeforeItsCallBackGetsNothing) {
    (void)request("Grant");
    // Must be read before the destroy, since id() looks the object up by name.
    const std::string targetId = id();
    rt().destroy(*rt().findObject("Target"));
    // Lets the destruction finish before the host answers; the request itself is still outstanding
    // on the host side.
    world.frames(1);
    ASSERT_TRUE(world.host.reward());
    world.frames(1);
    EXPECT_TRUE(world.logged("Cant find GameObject with instanceID: " + targetId));
}

TEST_F(BridgeTest, OnlyTheOldestPendingEntryOfAnIdIsTried) {
    // The same object twice, carrying the probe only the second time it is asked about:
    // the walk stops at the first entry, so the call-back finds no component and grants nothing.
    sl::GameObject& target = probe().gameObject();
    sl::GameObject& bare = rt().createObject("Bare");
    // Three entries, with the bare object in front and the target twice. The id in the call-back
    // skips the bare entry and matches the first target entry, so there is one grant and the count
    // falls from 3 to 2.
    bridge().objects = {sl::Ref<sl::GameObject>(&bare), sl::Ref<sl::GameObject>(&target),
                        sl::Ref<sl::GameObject>(&target)};
    bridge().RewardCallBack(id() + ",Grant,RewardProbe");
    EXPECT_EQ(probe().calls, std::vector<std::string>{"Grant()"});
    ASSERT_EQ(pending(), 2u);
    EXPECT_EQ(bridge().objects[0].get(), &bare) << "only the matched entry is removed";
}

TEST_F(BridgeTest, PlatformChangeStoresBeforeItNotifies) {
    bridge().PlatformChangeCallBack("huawei");
    EXPECT_TRUE(world.logged("----切换平台至：huawei----"));
    EXPECT_EQ(statics().platformString, "huawei") << "with no subscribers it logs and stores";

    std::vector<std::string> seen;
    // Only the address matters: it identifies the subscriber for add() and for remove() later.
    int owner = 0;
    // Records the argument together with the stored value at the moment of the call. If the bridge
    // notified before storing, the entry would read "oppo/huawei" instead of "oppo/oppo".
    statics().platformChangeAction.add(&owner, [&](const std::string& channel) {
        seen.push_back(channel + "/" + statics().platformString);
    });
    bridge().PlatformChangeCallBack("oppo");
    EXPECT_EQ(seen, std::vector<std::string>{"oppo/oppo"});

    statics().platformChangeAction.remove(&owner);
    bridge().PlatformChangeCallBack("vivo");
    // Still one entry after "vivo", so a removed subscriber is no longer called.
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(BridgeTest, AgeTextIsPassedOnAndNotKept) {
    std::vector<std::string> seen;
    int owner = 0;
    statics().ageTextAction.add(&owner, [&](const std::string& text) { seen.push_back(text); });
    world.host.send("AgeTextCallBack", "适龄提示");
    world.frames(1);
    EXPECT_EQ(seen, std::vector<std::string>{"适龄提示"});
}

TEST_F(BridgeTest, PrivacyPageOpensTheContentDefaultUntilTheHostReportsOne) {
    EXPECT_EQ(statics().PAURL, kPrivacyUrl);
    bridge().PA();
    EXPECT_EQ(world.device.lastOpenedUrl, kPrivacyUrl);

    // Setting the address on the host changes nothing in the game yet. The bridge has to ask with
    // ChangePA, and PAURL takes the new value when the answer arrives in the following frame.
    world.host.privacyUrl = "https://host.example/pa";
    world.host.clearCommands();
    bridge().cheating = true;  // commands without a reward are sent all the same
    bridge().ChangePA();
    EXPECT_TRUE(world.logged("----切换隐私协议----"));
    ASSERT_EQ(world.host.commands().size(), 1u);
    EXPECT_EQ(world.host.commands()[0].method, "ChangePA");
    EXPECT_TRUE(world.host.commands()[0].args.empty());
    world.frames(1);
    EXPECT_EQ(statics().PAURL, "https://host.example/pa");
    bridge().PA();
    EXPECT_EQ(world.device.lastOpenedUrl, "https://host.example/pa");
}

TEST_F(BridgeTest, ChangePlatformAsksTheHostWhichAnswersWithTheChannel) {
    world.host.channel = "oppo";
    world.host.clearCommands();
    bridge().ChangePlatform();
    EXPECT_TRUE(world.logged("----切换平台----"));
    ASSERT_EQ(world.host.commands().size(), 1u);
    EXPECT_EQ(world.host.commands()[0].method, "ChangePlatform");
    // The request carries no channel; the new value comes back separately through the platform
    // call-back.
    EXPECT_TRUE(world.host.commands()[0].args.empty());
    EXPECT_EQ(statics().platformString, "") << "the answer arrives between frames";
    world.frames(1);
    EXPECT_EQ(statics().platformString, "oppo");
}

TEST(BridgeStaticsTest, WithoutABridgeCallsAreSkippedWithALogLine) {
    ScreenWorld world;
    world.addScene("Empty", [](sl::Runtime&, sl::Scene&) {});
    world.create().launch();
    world.frames(1);
    // The second argument names the action being skipped and goes into the log line, so callers
    // get a null pointer and a readable trace.
    EXPECT_EQ(AdMander::Instance(*world.runtime, "the pause report"), nullptr);
    EXPECT_TRUE(world.logged("AdMander.Instance is not available: the pause report skipped"));
    // The shared state can be read with no bridge, and PAURL already gives the content's address.
    const AdManderShared& s = AdMander::shared(*world.runtime);
    EXPECT_TRUE(s.showAge);
    EXPECT_EQ(s.platformString, "");
    EXPECT_EQ(s.PAURL, kPrivacyUrl);
}

// A tool or script may write the class-wide address before any bridge exists; the bridge's
// content default must not overwrite it later.
TEST(BridgeStaticsTest, AnAddressWrittenBeforeTheFirstBridgeIsKept) {
    ScreenWorld world;
    world.addScene("Splash", [](sl::Runtime& rt, sl::Scene& scene) {
        rt.createObject("AdMander", nullptr, &scene).addComponent<AdMander>();
    });
    sl::Runtime& rt = world.create();
    const sl::ClassField* field = sl::typeOf<AdMander>().findClassField("PAURL");
    ASSERT_NE(field, nullptr);
    // The order is the point: create() provides the shared state, the field is written by name as
    // a tool would do it, and only then does launch() bring in the bridge.
    ASSERT_TRUE(field->set(rt.shared(), sl::Value(std::string("https://tool.example/pa"))));
    rt.launch();
    world.frames(1);
    ASSERT_TRUE(AdMander::shared(rt).Instance);
    EXPECT_EQ(AdMander::shared(rt).PAURL, "https://tool.example/pa");
    AdMander::shared(rt).Instance->PA();
    EXPECT_EQ(world.device.lastOpenedUrl, "https://tool.example/pa");
}

}  // namespace
}  // namespace game::boot_test
