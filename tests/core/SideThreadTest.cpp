#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/SideThread.h"

using engine::SideThread;

// A call handed over runs on the side thread and is done when Run returns; a call made there runs at once; what it
// throws reaches its caller; callers on several threads get their calls run one at a time, each once.
TEST(SideThread, RunsEachCallOnItsThreadOneAtATimeAndReturnsWhenItIsDone) {
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn, nestedOn;
    bool nestedDone = false, sawSide = false;
    SideThread::Run([&] {
        ranOn = std::this_thread::get_id();
        sawSide = SideThread::OnSideThread();
        SideThread::Run([&] { nestedOn = std::this_thread::get_id(); });
        nestedDone = nestedOn == ranOn;
    });
    EXPECT_NE(ranOn, caller);
    EXPECT_TRUE(sawSide);
    EXPECT_TRUE(nestedDone) << "a call made on the side thread runs there at once";
    EXPECT_FALSE(SideThread::OnSideThread());

    EXPECT_THROW(SideThread::Run([] { throw std::runtime_error("refused"); }), std::runtime_error);
    int after = 0;
    SideThread::Run([&] { after = 1; });
    EXPECT_EQ(after, 1) << "the thread goes on after a call threw";

    constexpr int threads = 4, calls = 200;
    std::atomic<int> inside{0}, overlaps{0};
    int total = 0;  // written only by the calls: one at a time, so no race
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&] {
            for (int i = 0; i < calls; ++i) {
                SideThread::Run([&] {
                    if (inside.fetch_add(1) != 0) ++overlaps;
                    ++total;
                    inside.fetch_sub(1);
                });
            }
        });
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(total, threads * calls);
    EXPECT_EQ(overlaps.load(), 0);
}

// RunThen lets its caller go once the call is done, while what follows it still runs on the side thread; the next
// call starts only after that.
TEST(SideThread, WhatFollowsACallRunsAfterItsCallerWasLetGoAndBeforeTheNextCall) {
    static std::atomic<bool> callerLetGo{false}, followed{false}, sawCallerLetGo{false};
    static std::atomic<bool> followedOnSide{false};
    callerLetGo = followed = sawCallerLetGo = followedOnSide = false;
    int ran = 0;
    SideThread::RunThen([](void* count) { ++*static_cast<int*>(count); }, &ran, [] {
        followedOnSide = SideThread::OnSideThread();
        // Waits for the caller to have gone on (bounded: a RunThen that waited for this would fail, not hang).
        for (int i = 0; i < 20000 && !callerLetGo; ++i) std::this_thread::sleep_for(std::chrono::microseconds(500));
        sawCallerLetGo = callerLetGo.load();
        followed = true;
    });
    EXPECT_EQ(ran, 1);
    callerLetGo = true;
    bool followedFirst = false;
    SideThread::Run([&] { followedFirst = followed; });
    EXPECT_TRUE(followedFirst) << "the next call waits for what follows the last one";
    EXPECT_TRUE(sawCallerLetGo) << "the caller went on before what follows its call had run";
    EXPECT_TRUE(followedOnSide);
    // A call made on the side thread runs at once, what follows it too.
    bool inner = false, innerFollowed = false;
    static bool* innerFollowedFlag = nullptr;
    innerFollowedFlag = &innerFollowed;
    SideThread::Run([&] {
        SideThread::RunThen([](void* flag) { *static_cast<bool*>(flag) = true; }, &inner,
                            [] { *innerFollowedFlag = true; });
        EXPECT_TRUE(inner && innerFollowed);
    });
}

// The thread's life in a process of its own (this test run again with only itself, a fresh side thread): the
// thread started before any call waits idle for the first one, and once it has ended at exit, a call (from a
// function run at exit, after the thread's end) runs at once on the caller's thread.
TEST(SideThread, StartsIdleAndAfterItsEndAtExitRunsCallsOnTheCallersThread) {
    if (std::getenv("VORLO_SIDE_THREAD_LIFE")) {
        // Registered before the thread exists, so run after it has ended.
        static std::thread::id exiting;
        exiting = std::this_thread::get_id();
        std::atexit([] {
            std::thread::id ranOn;
            SideThread::Run([&] { ranOn = std::this_thread::get_id(); });
            std::_Exit(ranOn == exiting && !SideThread::OnSideThread() ? 42 : 43);
        });
        SideThread::Start();
        // Time for a thread that would run before it is handed anything to do so (and crash).
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::thread::id ranOn;
        SideThread::Run([&] { ranOn = std::this_thread::get_id(); });
        EXPECT_NE(ranOn, exiting);
        if (::testing::Test::HasFailure()) std::_Exit(44);
        return;  // the process exits: the atexit function reports
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "VORLO_SIDE_THREAD_LIFE=1 timeout 60 '" + self +
                                "' --gtest_filter=SideThread.StartsIdleAndAfterItsEndAtExitRunsCallsOnTheCallersThread"
                                " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42) << "43: the call at exit ran elsewhere; 44: the started thread did not run "
                                          "the call; 124: a call at exit waited for the ended thread; 128 + N: "
                                          "signal N (the started thread ran a call nobody handed it)";
}

// The hook after every call (the web page writes the store's changes through with it) runs once per call, after the
// call's work, also for a nested call and one that threw, and no more once cleared.
TEST(SideThread, RunsTheAfterCallHookOnceAfterEachCall) {
    static std::vector<std::string> seen;
    seen.clear();
    SideThread::SetAfterCall([] { seen.push_back("after"); });
    SideThread::Run([] {
        seen.push_back("call");
        SideThread::Run([] { seen.push_back("nested"); });
    });
    EXPECT_THROW(SideThread::Run([] {
                     seen.push_back("throwing");
                     throw std::runtime_error("refused");
                 }),
                 std::runtime_error);
    SideThread::SetAfterCall(nullptr);
    SideThread::Run([] { seen.push_back("unhooked"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"call", "nested", "after", "after", "throwing", "after", "unhooked"}));
}
