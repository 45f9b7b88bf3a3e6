#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <utility>
#include <vector>

#include "runtime/core/Object.hpp"
#include "runtime/demo/Demo.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/ui/CanvasLayout.hpp"

namespace sl {

class DemoRecorder;
class GameObject;
class Runtime;

// The runtime's input part: events queued by the client, a bot or a script, latched at step 3
// of the next frame in the order they were queued. Latching updates Input (what went down, is
// held, went up, where the pointers are) and delivers the pointer events to canvas objects
// (PointerHandlers.hpp): hit-testing, press, release, click and drags with a threshold, for
// several pointers at once. Events queued while the latch runs (by a receiver) wait for the
// next frame. Pointer ids run from 0 to Input::kMaxPointers - 1; events for other ids, and
// positions or movements that are not finite, are refused (false) and change nothing.
class InputQueue {
public:
    // Canvas pixels a pointer must move from where it went down before its press is a drag.
    static constexpr float kDefaultDragThreshold = 10.0f;

    explicit InputQueue(Runtime& runtime) : runtime_(runtime) {}

    const Input& input() const { return input_; }
    Input& input() { return input_; }

    // A key goes down and stays held until released; pressing a held key again is ignored,
    // releasing a key that is not held too.
    void pressKey(int code);
    void releaseKey(int code);
    // Down and up within one frame: a keystroke.
    void tapKey(int code);
    // The key goes down / up in the latched state at once, not at the next latch: for a touch
    // control that receives its pointer event in step 3 and stands for a key, so that the key
    // went down (or up) in this same frame for every reader of key state. Between frames it
    // changes the state the next latch starts from.
    void latchKeyPress(int code);
    void latchKeyRelease(int code);

    // Pointer `pointer` goes down at `at` (a pointer already down is released first), moves to
    // `to` (held or not), goes up where it is.
    [[nodiscard]] bool pointerDown(int pointer, glm::vec2 at);
    [[nodiscard]] bool pointerMove(int pointer, glm::vec2 to);
    [[nodiscard]] bool pointerUp(int pointer);
    // Pointer `pointer` is taken off without a click, as when a touch is cancelled: what it
    // pressed gets its pointer-up and a drag ends, but nothing is clicked.
    [[nodiscard]] bool pointerCancel(int pointer);
    // Relative motion of the captured pointer, summed per frame into Input::lookDelta().
    void look(glm::vec2 delta);
    // A drag step straight to `target`'s drag receivers, with no press, hit-test or threshold:
    // for tools that name the object. It moves the global pointer position to `at`.
    void dragStep(GameObject& target, glm::vec2 at);

    float dragThreshold = kDefaultDragThreshold;

    // Step 3 of the frame (Runtime::frame calls it).
    void latch();

    // Events queued from outside a frame go to `recorder` too (null: none). Drag steps cannot
    // be recorded and spoil the recording.
    void setRecorder(DemoRecorder* recorder) { recorder_ = recorder; }

private:
    struct Event {
        enum class Kind {
            KeyPress,
            KeyRelease,
            PointerDown,
            PointerMove,
            PointerUp,
            PointerCancel,
            Look,
            Drag
        };
        Event(Kind k, int c, glm::vec2 a = glm::vec2(0.0f), Ref<GameObject> t = {})
            : kind(k), code(c), at(a), target(std::move(t)) {}
        Kind kind;
        int code;  // key code or pointer id
        glm::vec2 at;
        Ref<GameObject> target;  // Drag only
    };

    void record(DemoEvent::Kind kind, int code, glm::vec2 at = glm::vec2(0.0f));
    static bool validPointer(int pointer) { return pointer >= 0 && pointer < Input::kMaxPointers; }
    void apply(const Event& e);
    void down(int pointer, glm::vec2 at);
    void move(int pointer, glm::vec2 to);
    void up(int pointer, bool click = true);
    void drag(GameObject* target, glm::vec2 at);
    // The top-most raycast target at `at`, laid out afresh (receivers may change the canvas).
    GameObject* hitAt(glm::vec2 at);

    Runtime& runtime_;
    Input input_;
    std::vector<Event> queued_;
    std::vector<Event> latching_;  // the events being latched; storage reused
    std::array<Ref<GameObject>, Input::kMaxPointers> dragTargets_;
    std::vector<CanvasRect> layout_;  // storage reused by hitAt
    glm::vec2 lastDragStep_{0.0f};
    DemoRecorder* recorder_ = nullptr;
};

}  // namespace sl
