/*
 * Sums the drag steps of one frame. The sum is stored with its frame number, so it lapses by
 * itself and needs no reset.
 */
#include "kit/controls/TouchLookArea.hpp"

#include "runtime/core/Runtime.hpp"

namespace kit {

glm::vec2 TouchLookArea::delta() const {
    return frame_ == runtime().time().frameCount ? delta_ : glm::vec2(0.0f);
}

void TouchLookArea::onDrag(const sl::PointerEvent& event) {
    const std::uint64_t frame = runtime().time().frameCount;
    if (frame != frame_) {
        frame_ = frame;
        delta_ = glm::vec2(0.0f);
    }
    delta_ += event.delta;
}

}  // namespace kit
