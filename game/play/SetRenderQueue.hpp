#pragma once

#include <string_view>
#include <vector>

#include "runtime/core/Component.hpp"

namespace game {

// Drawing order of the object's shared materials, set on its first frame when the object has a
// renderer with a shared material and queues is not empty: the first material gets queue, then
// material i gets queues[i] for each i both lists have. Every renderer sharing them follows.
class SetRenderQueue : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "SetRenderQueue";

    int queue = 1;
    std::vector<int> queues;

    static void describe(sl::TypeTable<SetRenderQueue>& t) {
        t.field("queue", &SetRenderQueue::queue);
        t.field("queues", &SetRenderQueue::queues);
    }

protected:
    void onFirstFrame() override;
};

}  // namespace game
