#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/Time.hpp"
#include "runtime/demo/Demo.hpp"

namespace sl {

// Collects what comes in at the runtime's input queue and host queue, stamped with the frame
// count: the one place where a person's, a bot's or a script's session is recorded alike.
class DemoRecorder {
public:
    explicit DemoRecorder(const Time& time) : time_(time) {}

    void record(DemoEvent event) {
        event.frame = time_.frameCount;
        events_.push_back(std::move(event));
    }
    // Something came in that a demo cannot hold; the recording cannot be replayed.
    void spoil(std::string reason) {
        if (spoiled_.empty()) spoiled_ = std::move(reason);
    }

    const std::vector<DemoEvent>& events() const { return events_; }
    // The events of a demo of `frames` frames: what came in before its last frame (the rest
    // never took effect), with an idle mark in every stretch of kDemoQuietFrames without one.
    std::vector<DemoEvent> eventsBefore(std::uint64_t frames) const;
    const std::string& spoiled() const { return spoiled_; }

private:
    const Time& time_;
    std::vector<DemoEvent> events_;
    std::string spoiled_;
};

}  // namespace sl
