/*
 * Answers the game's bridge calls on the desktop by posting messages to the attached inbox,
 * addressed to the last name given by "GetName", so that call has to come before any that expects
 * a reply. Video requests pass through a queue: a call adds them, and the regular update runs the
 * countdown, posts the reward and starts the next one.
 */
#include "apps/strikeline/DesktopHost.hpp"

#include <algorithm>

#include "runtime/platform/Log.hpp"

namespace sl::client {

void DesktopHost::call(std::string_view method, const std::vector<std::string>& args) {
    // A command without its argument is a call the host cannot read; like the phone's host it
    // ignores it rather than failing the game.
    const std::string* arg = args.empty() ? nullptr : &args[0];
    if (method == "GetName") {
        if (arg) bridgeName_ = *arg;
    } else if (method == "ChangePlatform") {
        answer("PlatformChangeCallBack", settings_.channel);
    } else if (method == "ChangePA") {
        answer("PAChangeCallBack", settings_.privacyUrl);
    } else if (method == "BtnClick") {
        if (!arg) return;
        if (*arg == "ChangeAgeText") {
            answer("AgeTextCallBack", settings_.ageText);
        } else if (*arg == "More") {
            notify("More games: there is no game store on the desktop.");
        } else if (*arg == "CCTS") {
            notify("CCTS: the store's notices are shown on the phone.");
        }
    } else if (method == "ShowReward") {
        if (!arg) return;
        if (settings_.videoFails) {
            log_.info("Host: no rewarded video available for " + *arg);
            notify("No video is available right now.");
            return;
        }
        // Queued even when nothing plays, so showNextVideo is the one place a video starts and
        // requests keep their order.
        waiting_.push_back(*arg);
        if (!video_) showNextVideo();
    }
}

void DesktopHost::update(float seconds) {
    // Notices age before the early return below, so they also expire while no video shows.
    for (Notice& n : notices_) n.remaining -= seconds;
    std::erase_if(notices_, [](const Notice& n) { return n.remaining <= 0.0f; });
    if (!video_) return;
    video_->elapsed += seconds;
    if (video_->elapsed < settings_.videoSeconds) return;
    log_.info("Host: rewarded video watched: " + video_->request);
    // The answer reads the request out of video_, so it must come before the reset. Surplus time
    // is dropped: with videoSeconds 5, an update of 7 ends one video and the next starts at 0.
    answer("RewardCallBack", video_->request);
    video_.reset();
    showNextVideo();
}

void DesktopHost::skipVideo() {
    if (!video_) return;
    log_.info("Host: rewarded video skipped: " + video_->request);
    video_.reset();
    showNextVideo();
}

float DesktopHost::secondsLeft() const {
    return video_ ? std::max(0.0f, settings_.videoSeconds - video_->elapsed) : 0.0f;
}

void DesktopHost::showNextVideo() {
    if (waiting_.empty()) return;
    video_ = Video{std::move(waiting_.front()), 0.0f};
    waiting_.pop_front();
    log_.info("Host: rewarded video started: " + video_->request);
}

void DesktopHost::answer(std::string_view callback, std::string_view text) {
    // Without an inbox the answer is lost, not kept for a later attach.
    if (inbox_ == nullptr) return;
    inbox_->post(HostMessage{bridgeName_, std::string(callback), std::string(text)});
}

void DesktopHost::notify(std::string text) {
    notices_.push_back(Notice{std::move(text), kNoticeSeconds});
}

}  // namespace sl::client
