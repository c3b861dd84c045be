#include <algorithm>
#include <vector>

#include "presentation/AllocationCounter.h"
#include "scene/AutoplayBot.h"
#include "scene/GameFixture.h"

namespace {

class RideAllocation : public GameFixture {};

// Ten seconds of play (runs, tricks, the end popup, the prize wheel): only frames where something happens may
// allocate (a trick starts, a text changes); nothing allocates frame after frame.
TEST_F(RideAllocation, NothingAllocatesFrameAfterFrame) {
    Build();
    AutoplayBot bot(*game, *ui);
    engine::Input::Main().AddSource(&bot);
    Frames(120);  // assets loaded, first run under way
    std::vector<long> counts;
    counts.reserve(600);
    for (int i = 0; i < 600; ++i) {
        presentation::AllocationCounter::Start();
        Frames(1);
        counts.push_back(presentation::AllocationCounter::Stop());
    }
    engine::Input::Main().RemoveSource(&bot);
    int longestStreak = 0, streak = 0, allocating = 0;
    for (long n : counts) {
        streak = n > 0 ? streak + 1 : 0;
        allocating += n > 0;
        longestStreak = std::max(longestStreak, streak);
    }
    EXPECT_LE(longestStreak, 4);
    EXPECT_LT(allocating, static_cast<int>(counts.size()) / 4);
}

}  // namespace
