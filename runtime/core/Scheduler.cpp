/*
 * Keeps suspended coroutines and delayed operation calls in one list and decides once per frame
 * which are due. A routine runs inside startRoutine() until it waits; await_suspend() then writes
 * a wake time and the current frame into its promise, and run() tests both before resuming it. An
 * invocation carries its due time in its own entry. Stopping an entry sets its finished flag, and
 * run() sweeps such entries out at its end, so indices hold while callbacks start and stop others.
 */
#include "runtime/core/Scheduler.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/platform/Log.hpp"

namespace sl {

namespace {
// Waits shorter than this are treated as elapsed: summed frame times round a little.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// A timed routine or a (repeating) invocation.
struct Scheduler::Timed {
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;  // for matching only, never dereferenced
    std::string name;                     // routine name or operation
    Routine::Handle handle;               // routines only
    bool isInvoke = false;
    double wake = 0.0;    // invocations: due scaled time
    double period = 0.0;  // invocations: <= 0 runs once
    std::uint64_t startFrame = 0;
    bool running = false;   // being resumed right now
    bool finished = false;  // ended or stopped; removed after step 7
};

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    // Waiting 0.5 s at scaled time 10.0 gives 10.5. Zero, negative and NaN waits add nothing, but
    // suspendFrame still holds the routine back until a later frame.
    p.wakeScaledTime = p.time->scaledTime + (seconds > 0.0f ? seconds : 0.0f);
    p.suspendFrame = p.time->frameCount;
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    // Zero lets the time test in run() pass at once, leaving the frame test to decide, so this
    // wait ends even while scaled time stands still.
    p.wakeScaledTime = 0.0;
    p.suspendFrame = p.time->frameCount;
}

Scheduler::Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    for (auto& t : timed_)
        if (t->handle) t->handle.destroy();
    timed_.clear();
}

// The running flag keeps stopRoutines() from destroying a coroutine that is still executing; a
// stop requested meanwhile only sets finished, and the frame is destroyed here once control
// returns. The promise needs its time pointer before resuming, because await_suspend() reads it.
void Scheduler::resume(Timed& t) {
    t.running = true;
    t.handle.promise().time = &time_;
    t.handle.resume();
    t.running = false;
    if (t.handle.done() || t.finished) {
        t.handle.destroy();
        t.handle = {};
        t.finished = true;
    }
}

void Scheduler::run() {
    // Entries started during the walk are appended and wait for the next frame.
    const std::size_t count = timed_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Entries live on the heap, so this reference survives a callback that appends and makes
        // timed_ reallocate.
        Timed& t = *timed_[i];
        if (t.finished) continue;
        Component* owner = t.owner.get();
        if (!owner) {
            t.finished = true;
            continue;
        }
        if (t.isInvoke) {
            if (time_.scaledTime + kTimeEpsilon < t.wake || time_.frameCount <= t.startFrame)
                continue;
            // The entry is updated before the call, so a cancel made by the operation itself
            // sticks. Adding to the due time keeps the rhythm: due at 11.0 with period 0.5 and
            // called at 11.02, it is next due at 11.5. After a long frame, missed calls are made
            // up one per frame.
            if (t.period > 0.0)
                t.wake += t.period;
            else
                t.finished = true;
            if (const Operation* op = owner->type().findOperation(t.name, ValueKind::None))
                op->invoke(*owner, {});
            continue;
        }
        const auto& p = t.handle.promise();
        if (time_.frameCount <= p.suspendFrame) continue;
        if (time_.scaledTime + kTimeEpsilon < p.wakeScaledTime) continue;
        resume(t);
    }
    std::erase_if(timed_, [](const std::unique_ptr<Timed>& t) {
        if (!t->finished || t->running) return false;
        if (t->handle) t->handle.destroy();
        return true;
    });
}

void Scheduler::startRoutine(Component& owner, std::string_view name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy()) {
        log_.write(
            fmt::format("Routine \"{}\" couldn't be started because the object \"{}\" "
                        "is inactive",
                        name, owner.gameObject().name()));
        h.destroy();
        return;
    }
    auto t = std::make_unique<Timed>();
    t->owner = Ref<Component>(&owner);
    t->ownerRaw = &owner;
    t->name = std::string(name);
    t->handle = h;
    t->startFrame = time_.frameCount;
    Timed& ref = *t;
    // Listed before its first resume, so the routine can already be found and stopped by name from
    // its own body.
    timed_.push_back(std::move(t));
    resume(ref);
}

void Scheduler::stopRoutines(const Component& owner, std::string_view name, bool all) {
    for (auto& t : timed_) {
        if (t->finished || t->isInvoke || t->ownerRaw != &owner) continue;
        if (!all && t->name != name) continue;
        t->finished = true;
        if (!t->running && t->handle) {
            t->handle.destroy();
            t->handle = {};
        }
    }
}

void Scheduler::startInvoke(Component& owner, std::string_view op, float delay, float period) {
    if (!owner.type().findOperation(op, ValueKind::None)) {
        log_.write(fmt::format("Invoke: {} has no operation \"{}\"", owner.type().name, op));
        return;
    }
    auto t = std::make_unique<Timed>();
    t->owner = Ref<Component>(&owner);
    t->ownerRaw = &owner;
    t->name = std::string(op);
    t->isInvoke = true;
    t->wake = time_.scaledTime + std::max(0.0f, delay);
    t->period = period;
    // Without a delay the current frame is recorded, which makes run() hold the call until the
    // next one.
    t->startFrame = delay > 0.0f ? 0 : time_.frameCount;
    timed_.push_back(std::move(t));
}

void Scheduler::cancelInvokes(const Component& owner, std::string_view op) {
    for (auto& t : timed_)
        if (t->isInvoke && t->ownerRaw == &owner && (op.empty() || t->name == op))
            t->finished = true;
}

void Scheduler::endAllOf(const Component& owner) {
    stopRoutines(owner, {}, true);
    cancelInvokes(owner, {});
}

}  // namespace sl
