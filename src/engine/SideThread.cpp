/*
 * Runs a function on one lasting worker thread while its caller blocks. The caller puts function
 * and context into a single slot under a mutex, sets pending and wakes the worker; the worker runs
 * the function unlocked, stores what it threw and clears pending, which releases the caller to
 * rethrow. The worker is a function-local static, so first use creates it and static destruction
 * joins it.
 */
#include "engine/SideThread.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {
namespace {
thread_local bool onSide = false;
std::atomic<bool> ended{false};  // the worker is gone (static destruction at exit)
void (*afterCallHook)() = nullptr;

struct Worker {
    std::mutex callers;  // one call at a time
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    void (*function)(void*) = nullptr;
    void* context = nullptr;
    void (*then)() = nullptr;  // run after the call, once its caller has been let go
    std::exception_ptr error;
    bool pending = false;
    bool stopping = false;
    // Declared last: the new thread enters Loop at once and needs the mutex, conditions and flags
    // above already constructed.
    std::thread thread;

    Worker() : thread([this] { Loop(); }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
        ended = true;
    }

    void Loop() {
        onSide = true;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return pending || stopping; });
            // Tests pending rather than stopping, so a call handed over before the stop still
            // runs.
            if (!pending) return;
            lock.unlock();
            std::exception_ptr thrown;
            try {
                function(context);
            } catch (...) {
                thrown = std::current_exception();
            }
            lock.lock();
            error = thrown;
            pending = false;
            // Taken while locked, because once pending is false the next caller may overwrite it.
            void (*after)() = std::exchange(then, nullptr);
            done.notify_one();
            if (after) {
                // A call handed over meanwhile waits (pending) until this is done.
                lock.unlock();
                after();
                lock.lock();
            }
        }
    }

    void Call(void (*f)(void*), void* c, void (*t)()) {
        // Held until the error is taken; a second caller let in sooner could set pending again
        // before the first woke, leaving it waiting.
        std::lock_guard<std::mutex> one(callers);
        std::unique_lock<std::mutex> lock(mutex);
        function = f;
        context = c;
        then = t;
        pending = true;
        wake.notify_one();
        done.wait(lock, [this] { return !pending; });
        std::exception_ptr thrown = std::move(error);
        error = nullptr;
        lock.unlock();
        if (thrown) std::rethrow_exception(thrown);
    }
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}
}  // namespace

void SideThread::Run(void (*function)(void*), void* context) { RunThen(function, context, nullptr); }

void SideThread::RunThen(void (*function)(void*), void* context, void (*then)()) {
    // A destructor, so the hook also runs when the call throws.
    struct After {
        ~After() {
            if (afterCallHook) afterCallHook();
        }
    } after;
#ifdef __EMSCRIPTEN__
    function(context);
    if (then) then();
#else
    // Waiting here on the side thread would deadlock: the outer call holds callers until this one
    // returns.
    if (onSide || ended) {
        function(context);
        if (then) then();
        return;
    }
    TheWorker().Call(function, context, then);
#endif
}

void SideThread::SetAfterCall(void (*afterCall)()) { afterCallHook = afterCall; }

bool SideThread::OnSideThread() { return onSide; }

void SideThread::Start() {
    if (!ended) TheWorker();
}

}  // namespace engine
