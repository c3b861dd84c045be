#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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
