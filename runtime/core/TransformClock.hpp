#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/Transform.hpp"

namespace sl {

// Change tracking of world poses, one clock per runtime. Every change of an object's world
// pose (its own, a parent's, a re-parenting) and its creation stamp the object with now().
// A consumer that mirrors poses elsewhere (the physics sync, the client's drawing) keeps its
// own TransformCursor: at each sync it asks the objects it mirrors whether they moved, reads
// those that did, then calls sync(). Cursors are independent; nothing is allocated per query
// or sync.
class TransformClock {
public:
    std::uint64_t now() const { return now_; }
    // Ends the current tick and returns it: changes from here on carry a later stamp.
    std::uint64_t close() { return now_++; }

private:
    friend class Transform;

    std::uint64_t now_ = 1;
    std::vector<Transform*> marks_;       // reused by Transform's walk down a subtree
    std::vector<const Transform*> path_;  // reused by Transform's walk up to a fresh parent
};

// One consumer's view of a TransformClock.
class TransformCursor {
public:
    // True when `t`'s world pose changed, or its object was created, since this cursor's last
    // sync() (a new cursor: ever).
    [[nodiscard]] bool moved(const Transform& t) const { return t.changeStamp() > seen_; }
    // Everything changed until now counts as seen. A consumer that writes poses itself (the
    // physics sync writing simulated bodies back) syncs again after writing to skip its own.
    void sync(TransformClock& clock) { seen_ = clock.close(); }

private:
    std::uint64_t seen_ = 0;  // the last tick seen
};

}  // namespace sl
