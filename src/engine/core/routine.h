#pragma once
// Resumable routines on C++20 coroutines.
//
//   engine::Routine Blink(Foo* self) {
//       co_await engine::WaitForSeconds(0.5);   // scaled time; stands still at time scale 0
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([&] { return self->ready; });
//       co_await OtherRoutine();                 // nested: runs to its end first
//   }
//   auto handle = component->StartRoutine(Blink(this));
//
// A routine runs at once up to its first wait when started. Waits resume in the frame phase
// named in world.h: fixed step, after Update, or at the end of the frame. A routine never
// resumes in the same pass in which it suspended. An exception ends the routine (and reaches
// the routine that awaits it, if any); an uncaught one is written to the log.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedUpdate, Until, While };

struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()> predicate;
};

inline Wait NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline Wait WaitForSeconds(double s) { return {WaitKind::Seconds, s, {}}; }
inline Wait WaitForSecondsRealtime(double s) { return {WaitKind::SecondsRealtime, s, {}}; }
inline Wait WaitForEndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline Wait WaitForFixedUpdate() { return {WaitKind::FixedUpdate, 0, {}}; }
inline Wait WaitUntil(std::function<bool()> p) { return {WaitKind::Until, 0, std::move(p)}; }
inline Wait WaitWhile(std::function<bool()> p) { return {WaitKind::While, 0, std::move(p)}; }

/// Anything with `Wait AsWait()` can be awaited inside a routine (HTTP requests, scene loads...).
template <class A>
concept AwaitableAsWait = requires(A a) {
    { a.AsWait() } -> std::convertible_to<Wait>;
};

enum class RoutinePhase { FixedUpdate, Update, EndOfFrame };

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        Wait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        Handle child;
        Handle parent;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle p) noexcept {
            parent = p;
            child.promise().continuation = p;
            p.promise().child = child;
            return child;
        }
        void await_resume();
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        ChildAwaiter(Handle c) : child(c) {}
        ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})), parent(o.parent) {}
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto c = h.promise().continuation;
            return c ? std::coroutine_handle<>(c) : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Wait wait;
        double until = 0;       // for timed waits
        uint64_t setFrame = 0;  // frame in which the wait began
        uint64_t setPass = 0;   // routine pass in which the wait began
        Handle child;           // nested routine being awaited
        Handle continuation;    // the routine awaiting this one
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        WaitAwaiter await_transform(Wait w) { return WaitAwaiter{std::move(w)}; }
        ChildAwaiter await_transform(Routine&& r) { return ChildAwaiter(r.Release()); }
        template <AwaitableAsWait A>
        WaitAwaiter await_transform(A&& a) {
            return WaitAwaiter{a.AsWait()};
        }
        /// Whether the wait is over for this phase.
        bool Ready(RoutinePhase phase) const;
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

/// Identifies a started routine; stays valid (as "not running") after the routine ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
