/*
 * Moves an object by a share of its canvas's growth beyond the reference size, measured from the
 * position recorded at creation, so repeated placing does not accumulate.
 */
#include "runtime/ui/CanvasEdgeFollow.hpp"

#include <fmt/format.h>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/ui/Canvas.hpp"

namespace sl {

void CanvasEdgeFollow::onCreate() {
    scene_ = gameObject().transform().localPosition();
}

void CanvasEdgeFollow::place() {
    const Canvas* c = layoutCanvasOf(gameObject());
    if (!c) return;
    // With size 1280x720 matching height, a 1600x720 screen grows by (320, 0), so follow.x 0.5
    // shifts 160 right; a narrower screen shifts left.
    const glm::vec2 grown = c->sizeOn(runtime().input().screenSize()) - c->size;
    const glm::vec3 at = scene_ + glm::vec3(follow * grown, 0.0f);
    Transform& t = gameObject().transform();
    if (t.localPosition() != at) t.setLocalPosition(at);
}

void CanvasEdgeFollow::describe(TypeTable<CanvasEdgeFollow>& t) {
    t.field("follow", &CanvasEdgeFollow::follow);
    t.validate([](const CanvasEdgeFollow& f) -> std::string {
        // Negated so that NaN fails too.
        if (!(f.follow.x >= 0.0f && f.follow.x <= 1.0f && f.follow.y >= 0.0f && f.follow.y <= 1.0f))
            return fmt::format("follow must lie in [0, 1] on each axis, not [{}, {}]", f.follow.x,
                               f.follow.y);
        return {};
    });
}

}  // namespace sl
