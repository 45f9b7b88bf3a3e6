#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "runtime/store/SettingsStore.hpp"

namespace sl {

// A store that keeps everything in memory and forgets it when destroyed; flush() and endFrame()
// do nothing. For tests, and for a session whose durable store cannot be opened: that one is
// made with the notice the player is shown, and reports Saving::kMemoryOnly.
class MemorySettingsStore : public SettingsStore {
public:
    MemorySettingsStore() = default;
    explicit MemorySettingsStore(std::string notSavedNotice) : notice_(std::move(notSavedNotice)) {}

    // Marks the store as one that saves nothing, with the notice the player is shown; an empty
    // notice makes it an ordinary memory store again.
    void setNotSavedNotice(std::string notice) { notice_ = std::move(notice); }

    void flush() override {}
    void endFrame() override {}

    Saving saving() const override {
        return notice_.empty() ? Saving::kWorking : Saving::kMemoryOnly;
    }
    std::string_view savingNotice() const override { return notice_; }

private:
    std::string notice_;  // empty for a test store, which nobody expects to persist
};

}  // namespace sl
