#pragma once
#include <type_traits>

namespace engine {

// A thread of its own for the rare calls whose work allocates (the profile's encryption and store writes, a file
// rewritten by a service stand-in): the caller hands the call over and waits until it has run there, so the call
// keeps its meaning (done, and durable where it writes, when Run returns) while its heap work stays off the
// game's thread, whose frames allocate nothing. Handing a call over allocates nothing.
//
// One call at a time (callers on several threads queue up). A call made on the side thread itself runs at once
// (a change inside a change). An exception a call throws is thrown again to its caller. Before Start, the first
// Run starts the thread (which allocates: a loading frame's work); after the thread has ended (process exit),
// calls run on the caller's thread. A process forked without exec has no side thread: it must not hand calls over.
class SideThread {
public:
    template <class Call>
    static void Run(Call&& call) {
        using Type = std::remove_reference_t<Call>;
        Run([](void* context) { (*static_cast<Type*>(context))(); }, const_cast<void*>(static_cast<const void*>(&call)));
    }
    static void Run(void (*function)(void*), void* context);
    // As Run, and then `then` runs on the side thread right after the call while the caller goes on: the next call
    // waits for it (work whose end nobody waits for, such as a disk's sync). Where calls run on the caller's
    // thread (a call inside a call, after the thread has ended, in a browser), `then` runs there before RunThen
    // returns. `then` must not throw.
    static void RunThen(void (*function)(void*), void* context, void (*then)());
    // Whether the calling thread is the side thread (a call it runs is running).
    static bool OnSideThread();
    // Starts the thread now unless it runs already.
    static void Start();
    // Called after every call has run (null: none). In a browser there is no side thread: the page's thread must
    // not wait for a thread whose file work goes through the page's thread, so calls run on the caller's thread,
    // and the page writes what they changed through to the browser's storage from this hook.
    static void SetAfterCall(void (*afterCall)());
};

}  // namespace engine
