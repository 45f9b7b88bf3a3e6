// The scripted host: the bridge's requests answered as a phone's host must, in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/host_bridge/ScriptedHost.hpp"

namespace sl {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in namespace sl
// beside HostMessage and not in the test's own namespace. A failed comparison of message vectors
// then shows each entry in call form, such as "AdMander".PlatformChangeCallBack("oppo"), instead
// of raw bytes.
void PrintTo(const HostMessage& m, std::ostream* out) {
    *out << '"' << m.object << "\"." << m.method << "(\"" << m.argument << "\")";
}

}  // namespace sl

namespace game {
namespace {

using sl::HostInbox;
using sl::HostMessage;

// Keeps posted messages in order of arrival, so a test can compare the whole conversation with one
// expected vector and catch extra, missing or swapped answers at once.
class FakeInbox : public HostInbox {
public:
    void post(HostMessage message) override { messages.push_back(std::move(message)); }
    std::vector<HostMessage> messages;
};

// The host is given a plain pointer to the inbox. Members are destroyed in reverse order, so
// declaring inbox before host keeps the inbox alive for as long as the host exists.
class ScriptedHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.channel = "oppo";
        host.privacyUrl = "https://example.com/pa";
        host.ageText = "适龄提示";
        host.attach(&inbox);
    }
    FakeInbox inbox;
    ScriptedHost host;
};

TEST_F(ScriptedHostTest, AnswersRequestsInOrderToTheNamedObject) {
    host.call("ChangePlatform", {});  // before any name: sent to no object
    host.call("GetName", {"AdMander"});
    host.call("ChangePA", {});
    host.call("ChangePlatform", {});
    // GamePause gets no answer while ChangeAgeText does, and GetName gets none either, so the six
    // calls here lead to four messages.
    host.call("BtnClick", {"GamePause"});
    host.call("BtnClick", {"ChangeAgeText"});
    const std::vector<HostMessage> expected{
        {"", "PlatformChangeCallBack", "oppo"},
        {"AdMander", "PAChangeCallBack", "https://example.com/pa"},
        {"AdMander", "PlatformChangeCallBack", "oppo"},
        {"AdMander", "AgeTextCallBack", "适龄提示"},
    };
    EXPECT_EQ(inbox.messages, expected);
    EXPECT_EQ(host.commands().size(), 6u);
    const std::string pause = "GamePause";
    const std::string home = "GameHome";
    // The optional second argument is a pointer to the argument looked for. Without it, as with
    // ChangePA below, the method name alone decides.
    EXPECT_TRUE(host.wasCalled("BtnClick", &pause));
    EXPECT_FALSE(host.wasCalled("BtnClick", &home));
    EXPECT_TRUE(host.wasCalled("ChangePA"));
}

TEST_F(ScriptedHostTest, RewardsAnswerOldestRequestFirstAndOnlyWhenPending) {
    host.call("GetName", {"AdMander"});
    // With nothing pending, reward() reports false and posts nothing, as the empty inbox further
    // down confirms.
    EXPECT_FALSE(host.reward());
    host.call("ShowReward", {"-12,IncreaseAmmo,GameManager"});
    host.call("ShowReward", {"40,RandomRewardCallBack,DeductionMoney"});
    EXPECT_TRUE(inbox.messages.empty()) << "no answer until the video is watched";
    EXPECT_EQ(host.pendingRewards(), 2u);
    EXPECT_TRUE(host.reward());
    EXPECT_TRUE(host.reward());
    EXPECT_FALSE(host.reward());
    // The request string comes back whole as the answer's argument, and the oldest request is
    // answered first.
    const std::vector<HostMessage> expected{
        {"AdMander", "RewardCallBack", "-12,IncreaseAmmo,GameManager"},
        {"AdMander", "RewardCallBack", "40,RandomRewardCallBack,DeductionMoney"},
    };
    EXPECT_EQ(inbox.messages, expected);
}

TEST_F(ScriptedHostTest, MalformedCallsAreRecordedAndIgnored) {
    host.call("GetName", {"AdMander"});
    // A GetName without an argument must not clear the name given before it; bridgeName() is still
    // AdMander at the end.
    host.call("GetName", {});
    host.call("ShowReward", {});
    host.call("BtnClick", {});
    host.call("NoSuchMethod", {"x"});
    EXPECT_EQ(host.bridgeName(), "AdMander");
    EXPECT_EQ(host.pendingRewards(), 0u);
    EXPECT_TRUE(inbox.messages.empty());
    EXPECT_EQ(host.commands().size(), 5u);
    // Index 2 is the ShowReward call, after the two GetName calls: it is kept with its empty
    // argument list although it queued no reward.
    EXPECT_TRUE(host.commands()[2].args.empty());
}

TEST_F(ScriptedHostTest, DetachedHostDropsAnswers) {
    host.call("GetName", {"AdMander"});
    host.attach(nullptr);
    host.call("ChangePlatform", {});
    host.send("PlatformChangeCallBack", "vivo");
    host.call("ShowReward", {"1,LevelComplete,GameManager"});
    // The result tells that a request was pending, not that anyone received the answer: it is true
    // here with no inbox attached.
    EXPECT_TRUE(host.reward());
    EXPECT_TRUE(inbox.messages.empty());
    host.attach(&inbox);
    host.send("PlatformChangeCallBack", "vivo");
    // The answers dropped while detached are not replayed on attaching again, so the single
    // message is the one sent afterwards.
    EXPECT_EQ(inbox.messages,
              (std::vector<HostMessage>{{"AdMander", "PlatformChangeCallBack", "vivo"}}));
}

}  // namespace
}  // namespace game
