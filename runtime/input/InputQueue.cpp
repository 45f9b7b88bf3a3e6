/*
 * Queues input from outside, copies it to a recorder if one is set, and applies it in order to the
 * shared Input state when latch() runs. Key events only change the key lists; pointer events also
 * hit-test the canvases and call handler components. A press picks its targets in down(), may
 * become a drag in move(), and ends in up() as a drag, a click or neither. Handlers run in the
 * middle of this, so the pointer state is updated before they are called, and targets are kept as
 * Ref because a handler may destroy them.
 */
#include "runtime/input/InputQueue.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/demo/DemoRecorder.hpp"
#include "runtime/input/PointerHandlers.hpp"
#include "runtime/ui/HitTest.hpp"

namespace sl {

namespace {

// Counts only components that are active and enabled now, so an object whose handler is disabled
// lets the event bubble to its parent.
template <class Handler>
bool receives(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->isActiveAndEnabled() && dynamic_cast<const Handler*>(c.get())) return true;
    return false;
}

// A release or click handler alone makes an object a press target, because up() delivers to the
// object that down() chose.
bool receivesPress(const GameObject& object) {
    return receives<PointerDownHandler>(object) || receives<PointerUpHandler>(object) ||
           receives<PointerClickHandler>(object);
}

// The hit object or its nearest parent that passes `test`.
template <class Test>
GameObject* bubble(GameObject* hit, Test test) {
    for (GameObject* at = hit; at; at = at->parent())
        if (test(*at)) return at;
    return nullptr;
}

// down() and up() share this rule, so pressing one child of a button and releasing over another
// child still finds the same button.
GameObject* pressTargetOf(GameObject* hit) {
    return bubble(hit, receivesPress);
}

// Calls `call` on each active, enabled component of `target` that is a Handler. Receivers
// may switch objects off or destroy them: each is checked just before its turn.
template <class Handler, class Call>
void send(GameObject* target, Call call) {
    if (!target || !target->activeInHierarchy()) return;
    // Collected before the first call, so a handler that changes the component list cannot upset
    // this loop.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components())
        if (dynamic_cast<Handler*>(c.get())) receivers.emplace_back(c.get());
    for (const Ref<Component>& ref : receivers) {
        Component* c = ref.get();
        if (c && c->isActiveAndEnabled()) call(*dynamic_cast<Handler*>(c));
    }
}

// A NaN or infinity let in would spoil the sums built from it, such as `delta` and `lookDelta_`.
bool finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void eraseCode(std::vector<int>& codes, int code) {
    codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
}

}  // namespace

// Called after the callers' own checks, so refused input never gets into a demo.
void InputQueue::record(DemoEvent::Kind kind, int code, glm::vec2 at) {
    // Input queued by the game itself during a frame comes again when the frame is replayed.
    if (!recorder_ || runtime_.inFrame()) return;
    DemoEvent e;
    e.kind = kind;
    e.code = code;
    e.at = at;
    recorder_->record(std::move(e));
}

void InputQueue::pressKey(int code) {
    record(DemoEvent::Kind::KeyPress, code);
    queued_.emplace_back(Event::Kind::KeyPress, code);
}

void InputQueue::releaseKey(int code) {
    record(DemoEvent::Kind::KeyRelease, code);
    queued_.emplace_back(Event::Kind::KeyRelease, code);
}

void InputQueue::tapKey(int code) {
    record(DemoEvent::Kind::KeyTap, code);
    // Two queued events for the one recorded KeyTap. If the key is already held, the press is
    // ignored and the release still ends the hold.
    queued_.emplace_back(Event::Kind::KeyPress, code);
    queued_.emplace_back(Event::Kind::KeyRelease, code);
}

bool InputQueue::pointerDown(int pointer, glm::vec2 at) {
    if (!validPointer(pointer) || !finite(at)) return false;
    record(DemoEvent::Kind::PointerDown, pointer, at);
    queued_.emplace_back(Event::Kind::PointerDown, pointer, at);
    return true;
}

bool InputQueue::pointerMove(int pointer, glm::vec2 to) {
    if (!validPointer(pointer) || !finite(to)) return false;
    record(DemoEvent::Kind::PointerMove, pointer, to);
    queued_.emplace_back(Event::Kind::PointerMove, pointer, to);
    return true;
}

bool InputQueue::pointerUp(int pointer) {
    if (!validPointer(pointer)) return false;
    record(DemoEvent::Kind::PointerUp, pointer);
    queued_.emplace_back(Event::Kind::PointerUp, pointer);
    return true;
}

bool InputQueue::pointerCancel(int pointer) {
    if (!validPointer(pointer)) return false;
    record(DemoEvent::Kind::PointerCancel, pointer);
    queued_.emplace_back(Event::Kind::PointerCancel, pointer);
    return true;
}

// Goes past both the queue and the recorder. When a pointer handler calls it, replaying the
// pointer event brings the key change back.
void InputQueue::latchKeyPress(int code) {
    apply(Event(Event::Kind::KeyPress, code));
}

void InputQueue::latchKeyRelease(int code) {
    apply(Event(Event::Kind::KeyRelease, code));
}

void InputQueue::look(glm::vec2 delta) {
    if (!finite(delta)) return;
    // Look has no pointer id, so the code is an unused 0 and the movement travels in `at`.
    record(DemoEvent::Kind::Look, 0, delta);
    queued_.emplace_back(Event::Kind::Look, 0, delta);
}

void InputQueue::dragStep(GameObject& target, glm::vec2 at) {
    // A DemoEvent has no field for a target object. A step queued inside a frame does no harm,
    // since the replayed frame queues it again.
    if (recorder_ && !runtime_.inFrame())
        recorder_->spoil("a drag step straight to a named object cannot be recorded");
    queued_.emplace_back(Event::Kind::Drag, 0, at, Ref<GameObject>(&target));
}

void InputQueue::latch() {
    // Cleared even when nothing is queued, or the last frame's presses and movement would show
    // again. Held keys, pointer positions and presses still down carry over.
    input_.keysDown_.clear();
    input_.keysUp_.clear();
    input_.lookDelta_ = glm::vec2(0.0f);
    for (PointerState& p : input_.pointers_) {
        p.pressedThisFrame = false;
        p.releasedThisFrame = false;
        p.delta = glm::vec2(0.0f);
    }
    if (queued_.empty()) return;
    // The swap leaves `queued_` empty for whatever handlers add, so the vector being looped over
    // cannot grow and move its elements.
    latching_.swap(queued_);
    for (const Event& e : latching_) apply(e);
    latching_.clear();
}

void InputQueue::apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::KeyPress:
            if (std::find(input_.keysHeld_.begin(), input_.keysHeld_.end(), e.code) !=
                input_.keysHeld_.end())
                return;
            input_.keysHeld_.push_back(e.code);
            input_.keysDown_.push_back(e.code);
            return;
        case Event::Kind::KeyRelease: {
            const auto held = std::find(input_.keysHeld_.begin(), input_.keysHeld_.end(), e.code);
            if (held == input_.keysHeld_.end()) return;
            input_.keysHeld_.erase(held);
            // A key that goes up twice in one frame is listed once, at its last release: releases
            // of A, B, A leave B, A.
            eraseCode(input_.keysUp_, e.code);
            input_.keysUp_.push_back(e.code);
            return;
        }
        case Event::Kind::PointerDown:
            return down(e.code, e.at);
        case Event::Kind::PointerMove:
            return move(e.code, e.at);
        case Event::Kind::PointerUp:
            return up(e.code);
        case Event::Kind::PointerCancel:
            return up(e.code, /*click=*/false);
        case Event::Kind::Look:
            input_.lookDelta_ += e.at;
            return;
        case Event::Kind::Drag:
            // The target may be gone since the step was queued; drag() accepts null.
            return drag(e.target.get(), e.at);
    }
}

GameObject* InputQueue::hitAt(glm::vec2 at) {
    layoutCanvases(runtime_, layout_);
    return hitTest(layout_, at);
}

void InputQueue::down(int pointer, glm::vec2 at) {
    PointerState& s = input_.pointers_[pointer];
    // Must come before the position changes, so that the old press is released, and perhaps
    // clicked, where the pointer last was.
    if (s.down) up(pointer);
    s.delta += at - s.position;
    s.position = at;
    s.pressPosition = at;
    s.down = true;
    s.pressedThisFrame = true;
    s.dragging = false;
    input_.pointer_ = at;
    GameObject* hit = hitAt(at);
    s.pressed = pressTargetOf(hit);
    s.lastPressed = s.pressed;
    // Chosen apart from the press target: a button inside a draggable list takes the press while
    // the list takes the drag.
    dragTargets_[pointer] = bubble(hit, receives<DragHandler>);
    const PointerEvent event{pointer, at, glm::vec2(0.0f), at};
    send<PointerDownHandler>(s.pressed.get(),
                             [&](PointerDownHandler& h) { h.onPointerDown(event); });
}

void InputQueue::move(int pointer, glm::vec2 to) {
    PointerState& s = input_.pointers_[pointer];
    // Built before `s.position` changes, since the movement is taken from the old position: (10,
    // 10) to (14, 10) gives (4, 0). With the pointer up, `to` stands in for the press point.
    const PointerEvent event{pointer, to, to - s.position, s.down ? s.pressPosition : to};
    s.delta += event.delta;
    s.position = to;
    input_.pointer_ = to;
    if (!s.down) return;
    GameObject* target = dragTargets_[pointer].get();
    if (!target) return;
    if (!s.dragging) {
        // Measured from the press point, so slow movement adds up: at a threshold of 10, moves of
        // 4 to the right begin the drag on the third, at 12. Once begun, coming back within the
        // threshold does not end it.
        if (glm::distance(to, s.pressPosition) < dragThreshold) return;
        s.dragging = true;
        send<DragHandler>(target, [&](DragHandler& h) { h.onBeginDrag(event); });
    }
    // The Ref is read again because onBeginDrag may have destroyed the target. The move that
    // begins a drag also delivers its first onDrag.
    send<DragHandler>(dragTargets_[pointer].get(), [&](DragHandler& h) { h.onDrag(event); });
}

void InputQueue::up(int pointer, bool click) {
    PointerState& s = input_.pointers_[pointer];
    if (!s.down) return;
    s.down = false;
    s.releasedThisFrame = true;
    const PointerEvent event{pointer, s.position, glm::vec2(0.0f), s.pressPosition};
    // Copies, because the members are reset below before the handlers that need these targets run.
    const Ref<GameObject> pressed = s.pressed;
    const Ref<GameObject> dragTarget = dragTargets_[pointer];
    // A drag never clicks, even if it ends over the pressed object. The hit-test below runs only
    // while a click is still possible.
    const bool wasDrag = s.dragging;
    // Whether it goes up over what it pressed is decided before any receiver runs.
    const bool overPressed =
        click && !wasDrag && pressed && pressTargetOf(hitAt(s.position)) == pressed.get();
    // Handlers already see the pointer as up and without a target; `lastPressed` is left alone.
    s.pressed.reset();
    s.dragging = false;
    dragTargets_[pointer].reset();
    // Goes to the pressed object wherever the pointer is released, ahead of any end of drag or
    // click. If this call destroys or switches off that object, send() drops the click.
    send<PointerUpHandler>(pressed.get(), [&](PointerUpHandler& h) { h.onPointerUp(event); });
    if (wasDrag)
        send<DragHandler>(dragTarget.get(), [&](DragHandler& h) { h.onEndDrag(event); });
    else if (overPressed)
        send<PointerClickHandler>(pressed.get(),
                                  [&](PointerClickHandler& h) { h.onPointerClick(event); });
}

void InputQueue::drag(GameObject* target, glm::vec2 at) {
    input_.pointer_ = at;
    if (!target || !target->activeInHierarchy()) return;
    // Movement counts from the last step that got this far, whatever its target: after a step to
    // (30, 0), one to (35, 0) gives (5, 0). A step whose target is gone or inactive moves only the
    // global pointer.
    const PointerEvent event{0, at, at - lastDragStep_, at};
    lastDragStep_ = at;
    send<DragHandler>(target, [&](DragHandler& h) { h.onDrag(event); });
}

}  // namespace sl
