#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Object.hpp"
#include "runtime/core/Routine.hpp"
#include "runtime/core/Time.hpp"

namespace sl {

class Component;
class Log;

// The timed routines and repeating invocations of one runtime, kept in start order and run in
// step 7 of the frame (run()). Each belongs to the component that started it and reads it
// through a weak reference: a destroyed owner ends it.
//
// Starting or stopping from inside run() is safe: a routine started there runs at once up to
// its first wait and is due from the next frame on; a stopped one ends before it is resumed
// again (one that stops itself ends when it next suspends).
class Scheduler {
public:
    // `time` and `log` outlive the scheduler.
    Scheduler(const Time& time, Log& log);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `routine` at once up to its first wait. Refused with a log line when the owner's
    // object is inactive.
    void startRoutine(Component& owner, std::string_view name, Routine routine);
    // Stops the owner's routines with that name (every routine of the owner when `all`).
    void stopRoutines(const Component& owner, std::string_view name, bool all);
    // Calls the owner's no-argument operation `op` after `delay` seconds of scaled time, then
    // every `period` seconds (period <= 0: once). An unknown operation is refused with a log
    // line.
    void startInvoke(Component& owner, std::string_view op, float delay, float period);
    // Cancels the owner's invocations of `op` (every one when `op` is empty).
    void cancelInvokes(const Component& owner, std::string_view op);
    // Ends every routine and invocation of the owner (its object is deactivated or destroyed).
    void endAllOf(const Component& owner);

    // Step 7: resumes routines and calls invocations whose wait has elapsed.
    void run();
    // Ends everything without resuming anything (the runtime is going away).
    void clear();

private:
    struct Timed;

    void resume(Timed& timed);

    const Time& time_;
    Log& log_;
    std::vector<std::unique_ptr<Timed>> timed_;  // in start order
};

}  // namespace sl
