#include "game/host_bridge/ScriptedHost.hpp"

#include <algorithm>
#include <utility>

namespace game {

void ScriptedHost::call(std::string_view method, const std::vector<std::string>& args) {
    commands_.push_back(Command{std::string(method), args});
    // A command missing its argument stays recorded for the test to see, and is otherwise
    // ignored, as a real host would do with a call it cannot read.
    if (method == "GetName") {
        if (!args.empty()) bridgeName_ = args[0];
    } else if (method == "ChangePlatform") {
        answer("PlatformChangeCallBack", channel);
    } else if (method == "ChangePA") {
        answer("PAChangeCallBack", privacyUrl);
    } else if (method == "BtnClick") {
        if (!args.empty() && args[0] == "ChangeAgeText") answer("AgeTextCallBack", ageText);
    } else if (method == "ShowReward") {
        if (!args.empty()) pendingRewards_.push_back(args[0]);
    }
}

bool ScriptedHost::reward() {
    if (pendingRewards_.empty()) return false;
    const std::string request = std::move(pendingRewards_.front());
    pendingRewards_.pop_front();
    answer("RewardCallBack", request);
    return true;
}

void ScriptedHost::send(std::string_view callback, std::string_view text) {
    answer(callback, text);
}

bool ScriptedHost::wasCalled(std::string_view method, const std::string* arg) const {
    return std::any_of(commands_.begin(), commands_.end(), [&](const Command& command) {
        if (command.method != method) return false;
        return arg == nullptr || (!command.args.empty() && command.args[0] == *arg);
    });
}

void ScriptedHost::answer(std::string_view callback, std::string_view text) {
    // Before "GetName" the object name is empty; the runtime then reports that it found no
    // object of that name, which is what a phone would do with an unaddressed message.
    if (inbox_ == nullptr) return;
    inbox_->post(sl::HostMessage{bridgeName_, std::string(callback), std::string(text)});
}

}  // namespace game
