#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

class Scene;

// A frame-stepped routine: a C++20 coroutine that a component starts with StartRoutine and that the scene
// resumes, never anyone else. It runs synchronously up to its first co_await, then resumes when its wait is over:
//   co_await WaitForSeconds(s)      game seconds (stands still at time scale 0); the wait object can be reused
//   co_await WaitForRealSeconds(s)  real seconds (counts on while paused)
//   co_await NextFrame{}            the next frame, whatever the time scale
//   co_await EndOfFrame{}           after this frame has been drawn
// Stopping a routine destroys its frame at its current wait (locals are destroyed, nothing after runs).
class Routine {
public:
    enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame };

    struct promise_type {
        Scene* scene = nullptr;
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0.0;    // game or real time, by waitKind
        uint64_t waitFrame = 0;   // frame in which the wait began

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // Coroutine frames come from blocks kept for reuse (main thread only): a routine started in play
        // allocates nothing once as many frames of its size have been alive at once before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }
    // Hands the coroutine frame to its one resumer (the scene's scheduler).
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Seconds of game time. Reusable: one object may be awaited by any number of routines, any number of times.
class WaitForSeconds {
public:
    explicit WaitForSeconds(float secondsValue) : seconds(secondsValue) {}
    float seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

class WaitForRealSeconds {
public:
    explicit WaitForRealSeconds(float secondsValue) : seconds(secondsValue) {}
    float seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

// A started routine. Move-only; it does not own the routine (the component does): dropping it stops nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t idValue) : id(idValue) {}
    RoutineHandle(RoutineHandle&& other) noexcept : id(std::exchange(other.id, 0)) {}
    RoutineHandle& operator=(RoutineHandle&& other) noexcept {
        id = std::exchange(other.id, 0);
        return *this;
    }
    RoutineHandle(const RoutineHandle&) = delete;
    RoutineHandle& operator=(const RoutineHandle&) = delete;
    uint64_t Id() const { return id; }
    explicit operator bool() const { return id != 0; }

private:
    uint64_t id = 0;
};

}  // namespace engine
