#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/HostActivity.hpp"

namespace sl {
class Log;
}

namespace sl::client {

// The desktop stand-in for the phone's host application. It keeps every promise the bridge
// relies on:
// - "GetName": remembers the name; every call-back goes to the object of that name;
// - "ChangePlatform": answers PlatformChangeCallBack with the channel;
// - "ChangePA": answers PAChangeCallBack with the privacy address;
// - "BtnClick": accepts any event; "ChangeAgeText" answers AgeTextCallBack with the age text,
//   "More" and "CCTS" show a brief notice, every other event is ignored;
// - "ShowReward": shows a rewarded video, a countdown of `videoSeconds` of real time; only
//   when it runs to the end does RewardCallBack come, with the request unchanged. A skipped
//   video, or any video while `videoFails` is set, calls nothing back.
// Answers go to the inbox, which delivers them between frames. Requests that come while a
// video is on screen wait their turn.
class DesktopHost : public HostActivity {
public:
    struct Settings {
        std::string channel;
        std::string privacyUrl;
        std::string ageText;
        bool videoFails = false;
        float videoSeconds = 5.0f;
    };
    struct Video {
        std::string request;   // the reward request, sent back unchanged when watched
        float elapsed = 0.0f;  // seconds watched so far
    };
    struct Notice {
        std::string text;
        float remaining = 0.0f;  // seconds it stays on screen
    };
    static constexpr float kNoticeSeconds = 2.5f;

    // REQUIRES: `log` outlives the host.
    DesktopHost(Settings settings, Log& log) : settings_(std::move(settings)), log_(log) {}

    void attach(HostInbox* inbox) override { inbox_ = inbox; }
    void call(std::string_view method, const std::vector<std::string>& args) override;

    // Advances the video on screen and the notices by `seconds` of real time. A video that
    // reaches its end posts its RewardCallBack and gives way to the next request.
    void update(float seconds);
    // Closes the video on screen without a call-back.
    void skipVideo();

    const Settings& settings() const { return settings_; }
    const std::optional<Video>& video() const { return video_; }
    float secondsLeft() const;  // of the video on screen; 0 without one
    const std::vector<Notice>& notices() const { return notices_; }
    const std::string& bridgeName() const { return bridgeName_; }

private:
    void answer(std::string_view callback, std::string_view text);
    void notify(std::string text);
    void showNextVideo();

    Settings settings_;
    Log& log_;
    HostInbox* inbox_ = nullptr;       // not owned
    std::string bridgeName_;           // from the last "GetName"
    std::optional<Video> video_;       // the video on screen
    std::deque<std::string> waiting_;  // requests behind it, oldest first
    std::vector<Notice> notices_;      // oldest first
};

}  // namespace sl::client
