// Timed routines: C++20 coroutines owned by a behaviour and resumed by the world's scheduler.
//   Routine Blink() { co_await WaitSeconds(0.5f); ... }
// A routine runs synchronously up to its first wait when started. Waits on game time stand still
// while the time scale is 0; real-time waits do not.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/BehaviourPool.h"

namespace platform {

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, NextFrame, Until, Routine };

struct RoutinePromise;

class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // The scheduler takes ownership of the frame.
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a child; the parent resumes after the child ends.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> parent);
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;  // on the clock that `wait` names
    int64_t wakeFrame = 0;
    std::function<bool()> until;
    uint64_t childId = 0;  // WaitKind::Routine
    Routine pendingChild;  // handed to the scheduler when awaited
    bool done = false;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
        done = true;
        return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    // Frames from the behaviour pool: routines start on events all game long.
    static void* operator new(std::size_t size) { return BehaviourPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BehaviourPool::Free(p, size); }
};

// Awaitables. Each records its wake condition in the promise and suspends.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
    float seconds;
    explicit WaitSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};

// Handle to a started routine, for StopRoutine. 0 is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace platform
