#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

/// How a suspended routine waits. See the frame order in docs/architecture.md for when each
/// kind is looked at.
enum class WaitKind : uint8_t {
    None,          // running, or finished
    NextFrame,     // `co_await NextFrame{}`: resumed in the routine pass of the next frame
    GameSeconds,   // seconds of game time (scaled; never finishes at time scale 0)
    RealSeconds,   // seconds of real time (ignores the time scale)
    Condition,     // until a predicate holds, checked once a frame
    EndOfFrame,    // after rendering, at the end of this frame
    FixedStep,     // after the next fixed step's physics callbacks
    Routine,       // until another routine has finished
};

class Routine;

/// Identifies a started routine; empty (0) when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// The coroutine type of every stepwise routine. Write a member function returning `Routine`
/// and start it with `StartCoroutine(Member())`. The body must only `co_await` the wait types
/// below; `co_return` ends it.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitSeconds = 0;      // for GameSeconds / RealSeconds: the wait's length
        double waitUntil = 0;        // the clock value at which the wait ends (set by the scheduler)
        uint64_t waitFrame = 0;      // the frame in which the wait began
        RoutineHandle waitRoutine;   // for Routine waits
        std::function<bool()> condition;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { wait = WaitKind::None; }
        void unhandled_exception();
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
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine frame over (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
template <WaitKind Kind>
struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Kind; }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Waits until the next frame's routine pass.
struct NextFrame : detail::SimpleWait<WaitKind::NextFrame> {};
/// Waits until after this frame's rendering.
struct WaitForEndOfFrame : detail::SimpleWait<WaitKind::EndOfFrame> {};
/// Waits until the next fixed step has run its physics callbacks.
struct WaitForFixedUpdate : detail::SimpleWait<WaitKind::FixedStep> {};

/// Waits `seconds` of game time, counted from the frame in which the wait began.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::GameSeconds;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time: goes on while the game is paused (time scale 0).
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::RealSeconds;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits until `condition` returns true, checked once a frame from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Condition;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

/// Waits while `condition` returns true.
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Condition;
        h.promise().condition = [c = std::move(condition)] { return !c(); };
    }
    void await_resume() const noexcept {}
};

/// Waits until another routine (started with StartCoroutine) has finished or was stopped.
struct WaitForRoutine {
    RoutineHandle routine;
    bool await_ready() const noexcept { return !routine; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Routine;
        h.promise().waitRoutine = routine;
    }
    void await_resume() const noexcept {}
};

} // namespace engine
