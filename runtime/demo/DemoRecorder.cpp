/*
 * Turns the recorded events into the list a demo holds, cut at its frame count and with idle marks
 * in long gaps.
 */
#include "runtime/demo/DemoRecorder.hpp"

namespace sl {

std::vector<DemoEvent> DemoRecorder::eventsBefore(std::uint64_t frames) const {
    std::vector<DemoEvent> out;
    std::uint64_t last = 0;  // the frame of the event before, or the start
    const auto markUpTo = [&](std::uint64_t frame) {
        // With `last` at 70 and `frame` at 200, marks go in at 130 and 190; a gap of exactly 60
        // gets none.
        while (frame - last > kDemoQuietFrames) {
            last += kDemoQuietFrames;
            DemoEvent idle;
            idle.frame = last;
            idle.kind = DemoEvent::Kind::Idle;
            out.push_back(std::move(idle));
        }
    };
    for (const DemoEvent& e : events_) {
        if (e.frame >= frames) break;
        markUpTo(e.frame);
        out.push_back(e);
        last = e.frame;
    }
    markUpTo(frames);
    return out;
}

}  // namespace sl
