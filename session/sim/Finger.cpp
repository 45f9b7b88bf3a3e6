#include "session/sim/Finger.hpp"

#include <optional>

#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/ui/HitTest.hpp"

namespace sl::sim {

namespace {
constexpr int kPointer = Input::kMaxPointers - 1;  // no touch control of a level holds it
}  // namespace

GameObject* Finger::shown(std::string_view path) const {
    GameObject* o = runtime_.objectAtPath(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

bool Finger::press(std::string_view path) {
    const GameObject* o = shown(path);
    if (!o) return false;
    layoutCanvases(runtime_, layout_, LayoutScope::Shown);
    // A player taps where the button is seen: its centre, or else a part of it that nothing
    // covers.
    const GameObject* covering = nullptr;
    const std::optional<glm::vec2> point = tapPoint(layout_, *o, &covering);
    cover_ = covering ? covering->path() : std::string();
    if (!point) return false;
    down_ = runtime_.inputQueue().pointerDown(kPointer, *point);
    return down_;
}

void Finger::lift() {
    if (!down_) return;
    (void)runtime_.inputQueue().pointerUp(kPointer);
    down_ = false;
}

}  // namespace sl::sim
