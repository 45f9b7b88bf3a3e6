/*
 * Buffers host messages between frames: post records and queues them, deliver looks up each target
 * by name and sends.
 */
#include "runtime/core/HostQueue.hpp"

#include <fmt/format.h>

#include "runtime/core/Runtime.hpp"
#include "runtime/demo/DemoRecorder.hpp"
#include "runtime/platform/Log.hpp"

namespace sl {

void HostQueue::post(HostMessage message) {
    if (recorder_) {
        DemoEvent e;
        e.kind = DemoEvent::Kind::Host;
        e.message = message;
        recorder_->record(std::move(e));
    }
    queued_.push_back(std::move(message));
}

void HostQueue::deliver(Runtime& runtime) {
    if (queued_.empty()) return;
    // Swapping leaves `queued_` empty, so a message posted by a receiver lands there and cannot
    // disturb this loop.
    delivering_.swap(queued_);
    for (const HostMessage& m : delivering_) {
        GameObject* target = runtime.findObject(m.object);
        if (!target) {
            runtime.log().write(fmt::format(
                "Host message {} for an object that does not exist: \"{}\"", m.method, m.object));
            // A missing target costs only its own message; the rest still go out.
            continue;
        }
        runtime.sendMessage(*target, m.method, Value(m.argument), true);
    }
    delivering_.clear();
}

}  // namespace sl
