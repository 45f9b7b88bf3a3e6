#pragma once

#include <vector>

#include "runtime/platform/HostActivity.hpp"

namespace sl {

class DemoRecorder;
class Runtime;

// The host's call-backs on their way in. The host posts at any time (between frames, or from
// inside a frame when a hook calls it); every message waits for step 2 of the next frame.
class HostQueue : public HostInbox {
public:
    void post(HostMessage message) override;
    [[nodiscard]] bool empty() const { return queued_.empty(); }

    // Step 2: sends each message queued before this call to its object, in arrival order.
    // A message for an object that is not active is logged and dropped; one posted while
    // this runs waits for the next frame.
    void deliver(Runtime& runtime);

    // Every message posted goes to `recorder` too (null: none).
    void setRecorder(DemoRecorder* recorder) { recorder_ = recorder; }

private:
    std::vector<HostMessage> queued_;
    std::vector<HostMessage> delivering_;  // kept to reuse its storage
    DemoRecorder* recorder_ = nullptr;
};

}  // namespace sl
