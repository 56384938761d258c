#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/Coroutine.h"

namespace wr {

class Component;
struct RoutineState;

// A timed routine: a C++20 coroutine that the engine resumes between frames. Write a routine as a
// function returning Routine and `co_await` one of the waits below; start it with
// Component::StartRoutine. Awaiting a Routine directly runs it as a child and resumes when it ends.
// A routine ends where it stands when it is stopped, when its owner stops all its routines, and
// when the owner's object is deactivated or destroyed.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* State = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Coroutine frames come from a pool, so routines started during a run allocate nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };

    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !handle; }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Names a started routine; tests false once it has ended or been stopped. Awaitable: resumes when
// that routine ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(uint32_t slot, uint64_t serial) : slot(slot), serial(serial) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Stop();

    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

    uint32_t Slot() const { return slot; }
    uint64_t Serial() const { return serial; }

private:
    uint32_t slot = 0;
    uint64_t serial = 0;
};

// Waits `seconds` of scaled game time (stands still while the time scale is 0).
struct WaitForSeconds {
    double Seconds;
    explicit WaitForSeconds(double seconds) : Seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time (runs on while the time scale is 0).
struct WaitForSecondsRealtime {
    double Seconds;
    explicit WaitForSecondsRealtime(double seconds) : Seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after every LateUpdate.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

namespace detail {
void WaitOnPredicate(Routine::Handle h, bool (*test)(void*), void* context);
}

// Resumes in the first frame in which the condition holds (checked once per frame; at once when it
// already holds).
template <class F>
struct WaitUntil {
    F Condition;
    explicit WaitUntil(F condition) : Condition(std::move(condition)) {}
    bool await_ready() { return Condition(); }
    void await_suspend(Routine::Handle h) {
        detail::WaitOnPredicate(
            h, [](void* self) { return static_cast<WaitUntil*>(self)->Condition(); }, this);
    }
    void await_resume() const noexcept {}
};

} // namespace wr
