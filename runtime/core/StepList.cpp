/*
 * Keeps entries sorted by creation number using binary searches, so a walk can find its place by
 * number after insertions or removals have shifted the indices.
 */
#include "runtime/core/StepList.hpp"

namespace sl {

void StepList::add(Component& c) {
    const Entry entry{c.creationSeq_, &c};
    // Usually the newest component: its place is the end.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.seq,
                               [](std::uint64_t seq, const Entry& e) { return seq < e.seq; });
    entries_.insert(at, entry);
    changed_ = true;
}

void StepList::remove(const Component& c) {
    auto at = std::lower_bound(entries_.begin(), entries_.end(), c.creationSeq_,
                               [](const Entry& e, std::uint64_t seq) { return e.seq < seq; });
    if (at == entries_.end() || at->component != &c) return;
    entries_.erase(at);
    changed_ = true;
}

// With numbers 3, 5, 9, after(5) gives index 2; if 5 was removed during its own step, it gives 1,
// which is still the entry 9.
std::size_t StepList::after(std::uint64_t seq) const {
    auto at = std::upper_bound(entries_.begin(), entries_.end(), seq,
                               [](std::uint64_t s, const Entry& e) { return s < e.seq; });
    return static_cast<std::size_t>(at - entries_.begin());
}

}  // namespace sl
