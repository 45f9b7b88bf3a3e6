#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace sl {

struct Time;

// A timed routine: a C++20 coroutine that a component starts with startRoutine(). It runs at
// once up to its first wait; the runtime resumes it in step 7 of the frame in which its wait
// has elapsed. Waits:
//     co_await seconds(2);   // two seconds of scaled time; 0 resumes on the next frame
//     co_await nextFrame();  // the next frame, whatever the time scale
// A routine ends when it returns, when it is stopped, or when its component's object is
// deactivated or destroyed.
class Routine {
public:
    struct promise_type {
        const Time* time = nullptr;      // set by the scheduler before each resume
        double wakeScaledTime = 0.0;     // resume when scaled time reaches this
        std::uint64_t suspendFrame = 0;  // and not within the frame it suspended in

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine to the scheduler, which destroys it when it ends.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `s` seconds of scaled time (time scale 0 stands still); 0 or less resumes next frame.
inline WaitSeconds seconds(float s) {
    return WaitSeconds{s};
}
inline WaitNextFrame nextFrame() {
    return WaitNextFrame{};
}

}  // namespace sl
