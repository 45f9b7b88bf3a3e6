#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/HostActivity.hpp"

namespace game {

// A host for tests and session scripts that speaks the bridge's (AdMander's) protocol. It
// records every command and answers the bridge's requests the way a phone's host must:
// - "GetName": remembers the name; every call-back goes to that object;
// - "ChangePlatform": answers PlatformChangeCallBack(channel);
// - "ChangePA": answers PAChangeCallBack(privacyUrl);
// - "BtnClick" with "ChangeAgeText": answers AgeTextCallBack(ageText);
// - "ShowReward": keeps the request until reward() reports it watched.
// Answers are posted to the inbox, so they arrive between frames.
class ScriptedHost : public sl::HostActivity {
public:
    struct Command {
        std::string method;
        std::vector<std::string> args;
    };

    std::string channel;     // answer to "ChangePlatform"; default ""
    std::string privacyUrl;  // answer to "ChangePA"
    std::string ageText;     // answer to the "ChangeAgeText" event; default ""

    void attach(sl::HostInbox* inbox) override { inbox_ = inbox; }
    void call(std::string_view method, const std::vector<std::string>& args) override;

    // Reports the oldest unanswered reward request as watched (RewardCallBack with the
    // request unchanged). Returns false when none is pending.
    [[nodiscard]] bool reward();
    // Sends any call-back to the object named by the last "GetName".
    void send(std::string_view callback, std::string_view text);

    const std::vector<Command>& commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }
    // True when `method` was called, with `arg` as its first argument when `arg` is given.
    bool wasCalled(std::string_view method, const std::string* arg = nullptr) const;
    const std::string& bridgeName() const { return bridgeName_; }
    std::size_t pendingRewards() const { return pendingRewards_.size(); }

private:
    void answer(std::string_view callback, std::string_view text);

    sl::HostInbox* inbox_ = nullptr;          // not owned
    std::vector<Command> commands_;           // every call, in order
    std::string bridgeName_;                  // from the last "GetName"
    std::deque<std::string> pendingRewards_;  // reward requests, oldest first
};

}  // namespace game
