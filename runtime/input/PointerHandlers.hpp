#pragma once

#include "runtime/input/PointerEvent.hpp"

namespace sl {

// Receivers of pointer events, mixed into a component class:
//   class Handle : public Component, public DragHandler { ... };
//
// A pointer that goes down hits the top-most raycast target under it (CanvasLayout.hpp, an
// Image or Text); the event goes to the nearest object, from that one up through its parents,
// with an active and enabled component receiving it, and there to each such component. All of
// them run in step 3 of the frame, while the input is latched.

// The press target: the nearest object with a down, up or click receiver. It gets down when the
// pointer goes down, up when it goes up (wherever it is then), and click after up when the
// pointer goes up over the same press target and never became a drag.
class PointerDownHandler {
public:
    virtual void onPointerDown(const PointerEvent& event) = 0;

protected:
    ~PointerDownHandler() = default;
};

class PointerUpHandler {
public:
    virtual void onPointerUp(const PointerEvent& event) = 0;

protected:
    ~PointerUpHandler() = default;
};

class PointerClickHandler {
public:
    virtual void onPointerClick(const PointerEvent& event) = 0;

protected:
    ~PointerClickHandler() = default;
};

// The drag target: the nearest object with a drag receiver, chosen when the pointer goes down.
// Once the pointer has moved the drag threshold from where it went down, it gets begin and a
// first step; then a step for every further move; end when the pointer goes up. A press that
// never moves that far is no drag: it gets nothing.
class DragHandler {
public:
    virtual void onBeginDrag(const PointerEvent& /*event*/) {}
    virtual void onDrag(const PointerEvent& event) = 0;
    virtual void onEndDrag(const PointerEvent& /*event*/) {}

protected:
    ~DragHandler() = default;
};

}  // namespace sl
