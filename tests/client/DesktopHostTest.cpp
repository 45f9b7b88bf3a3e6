/*
 * Drives a DesktopHost by named calls and by time, and compares the messages it posts to the inbox
 * with those expected. The fixture attaches the inbox and names the receiving object before each
 * test, so that answers can be addressed. Plain requests are answered during the call, while a
 * rewarded video answers once update has added up its length. Time comes in through update, so no
 * test has to wait.
 */
#include <gtest/gtest.h>

#include <vector>

#include "apps/strikeline/DesktopHost.hpp"
#include "runtime/platform/Log.hpp"

namespace sl::client {
namespace {

struct Inbox : HostInbox {
    std::vector<HostMessage> messages;
    void post(HostMessage m) override { messages.push_back(std::move(m)); }
};

struct DesktopHostTest : ::testing::Test {
    // Declared before host because members are built in this order and host's constructor takes
    // log. Destruction runs in reverse, so host goes before both log and inbox.
    CaptureLog log;
    Inbox inbox;
    DesktopHost host{{"oppo", "https://example.org/privacy", "Ages 12+", false, 5.0f}, log};

    void SetUp() override {
        host.attach(&inbox);
        host.call("GetName", {"Bridge"});
    }
};

TEST_F(DesktopHostTest, AnswersEveryRequestOfTheBridgeToTheNamedObject) {
    struct Case {
        const char* method;
        std::vector<std::string> args;
        std::vector<HostMessage> answers;
    };
    const Case cases[] = {
        {"ChangePlatform", {}, {{"Bridge", "PlatformChangeCallBack", "oppo"}}},
        {"ChangePA", {}, {{"Bridge", "PAChangeCallBack", "https://example.org/privacy"}}},
        {"BtnClick", {"ChangeAgeText"}, {{"Bridge", "AgeTextCallBack", "Ages 12+"}}},
        {"BtnClick", {"GamePause"}, {}},
        {"BtnClick", {}, {}},
        {"ShowReward", {}, {}},
        {"NoSuchMethod", {"x"}, {}},
    };
    for (const Case& c : cases) {
        // Without this, answers to earlier cases would pile up and an empty expected list could
        // not match.
        inbox.messages.clear();
        host.call(c.method, c.args);
        EXPECT_EQ(inbox.messages, c.answers) << c.method;
    }
}

TEST_F(DesktopHostTest, MoreAndCctsShowBriefNotices) {
    host.call("BtnClick", {"More"});
    host.call("BtnClick", {"CCTS"});
    ASSERT_EQ(host.notices().size(), 2u);
    EXPECT_TRUE(inbox.messages.empty());
    host.update(DesktopHost::kNoticeSeconds + 0.01f);
    EXPECT_TRUE(host.notices().empty());
}

TEST_F(DesktopHostTest, AVideoWatchedToTheEndCallsBackOnceWithTheRequestUnchanged) {
    host.call("ShowReward", {"17,RandomRewardCallBack,DeductionMoney"});
    ASSERT_TRUE(host.video());
    host.update(4.9f);
    EXPECT_TRUE(inbox.messages.empty()) << "no call-back before the end";
    // 5.0 - 4.9 leaves 0.1, compared with a tolerance because of float rounding; the next 0.2
    // takes the total to 5.1, past the end.
    EXPECT_NEAR(host.secondsLeft(), 0.1f, 1e-4f);
    host.update(0.2f);
    const std::vector<HostMessage> expected{
        {"Bridge", "RewardCallBack", "17,RandomRewardCallBack,DeductionMoney"}};
    EXPECT_EQ(inbox.messages, expected);
    EXPECT_FALSE(host.video());
    // The inbox is not cleared, so a second call-back would show here as a second message.
    host.update(10.0f);
    EXPECT_EQ(inbox.messages, expected);
}

TEST_F(DesktopHostTest, ASkippedVideoCallsNothingBackAndTheNextRequestPlays) {
    host.call("ShowReward", {"1,A,T"});
    host.call("ShowReward", {"2,B,T"});
    // Only the first video runs during these 4 seconds while the second request waits. The skip
    // then drops "1,A,T" without a message and starts "2,B,T" at a full 5.0.
    host.update(4.0f);
    host.skipVideo();
    ASSERT_TRUE(host.video());
    EXPECT_EQ(host.video()->request, "2,B,T");
    EXPECT_FLOAT_EQ(host.secondsLeft(), 5.0f) << "the next video starts from the beginning";
    host.update(5.0f);
    const std::vector<HostMessage> expected{{"Bridge", "RewardCallBack", "2,B,T"}};
    EXPECT_EQ(inbox.messages, expected);
}

TEST(DesktopHostFailingVideos, NoVideoPlaysAndNothingIsGranted) {
    CaptureLog log;
    Inbox inbox;
    DesktopHost host({"desktop", "", "", true, 5.0f}, log);
    host.attach(&inbox);
    host.call("ShowReward", {"1,A,T"});
    host.update(60.0f);
    EXPECT_FALSE(host.video());
    EXPECT_TRUE(inbox.messages.empty());
    EXPECT_TRUE(log.contains("Host: no rewarded video available for 1,A,T"));
}

}  // namespace
}  // namespace sl::client
