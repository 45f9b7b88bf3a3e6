#include "apps/strikeline-sim/Finger.hpp"

#include <algorithm>
#include <array>

#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/ui/HitTest.hpp"

namespace sl::sim {

namespace {

constexpr int kPointer = Input::kMaxPointers - 1;
// Where in a rectangle a tap may land, as fractions of its size, in the order tried.
constexpr std::array<glm::vec2, 9> kSpots{{{0.5f, 0.5f},
                                           {0.25f, 0.5f},
                                           {0.75f, 0.5f},
                                           {0.5f, 0.25f},
                                           {0.5f, 0.75f},
                                           {0.2f, 0.2f},
                                           {0.8f, 0.2f},
                                           {0.2f, 0.8f},
                                           {0.8f, 0.8f}}};

// The tap on `hit` reaches `target`: it is the target or lies inside it.
bool hits(const GameObject* hit, const GameObject* target) {
    for (const GameObject* o = hit; o != nullptr; o = o->parent())
        if (o == target) return true;
    return false;
}

}  // namespace

GameObject* Finger::shown(std::string_view path) const {
    GameObject* o = runtime_.objectAtPath(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

bool Finger::press(std::string_view path) {
    const GameObject* o = shown(path);
    if (!o) return false;
    layoutCanvases(runtime_, layout_, LayoutScope::Shown);
    const auto at = std::find_if(layout_.begin(), layout_.end(),
                                 [o](const CanvasRect& r) { return r.object == o; });
    if (at == layout_.end()) return false;
    // A player taps where the button is seen: its centre, or else a part of it that nothing
    // covers.
    const glm::vec2 min = at->min;
    const glm::vec2 size = at->size();
    cover_.clear();
    for (const glm::vec2 f : kSpots) {
        const glm::vec2 point = min + size * f;
        const GameObject* hit = hitTest(layout_, point);
        if (!hits(hit, o)) {
            if (cover_.empty() && hit) cover_ = hit->path();
            continue;
        }
        down_ = runtime_.inputQueue().pointerDown(kPointer, point);
        return down_;
    }
    return false;
}

void Finger::lift() {
    if (!down_) return;
    (void)runtime_.inputQueue().pointerUp(kPointer);
    down_ = false;
}

}  // namespace sl::sim
