#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/core/Component.hpp"

namespace sl {

// The components one frame walk visits (onFrame, onPhysicsStep, onIkPass), in creation order.
// A component is in it only while it is live (enabled, active, onEnable run) and its type has
// that step, so idle and switched-off components cost the walk nothing.
//
// The list may change while it is walked, with the meaning of a walk over every component that
// asks "am I live?" on its turn: one removed before its turn is skipped, one added after the
// walk's position is visited on its turn.
class StepList {
public:
    // REQUIRES: `c` is not in the list.
    void add(Component& c);
    // Not in the list is not an error.
    void remove(const Component& c);
    void clear() { entries_.clear(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }

    template <class Step>
    void walk(const Step& step) {
        std::size_t i = 0;
        while (i < entries_.size()) {
            const Entry at = entries_[i];
            changed_ = false;
            step(*at.component);
            // The step changed the list: find the place after this entry again.
            i = changed_ ? after(at.seq) : i + 1;
        }
    }

private:
    struct Entry {
        std::uint64_t seq;  // creation order
        Component* component;
    };
    std::size_t after(std::uint64_t seq) const;

    std::vector<Entry> entries_;  // by seq
    bool changed_ = false;        // set by add and remove, for a walk under way
};

}  // namespace sl
