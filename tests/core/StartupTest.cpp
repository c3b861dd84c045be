// What the window's start hands over from its opening thread: the display's density, read when first needed, and
// the phases run aside in the start-up timeline; the memory made resident aside for the first frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/Device.h"
#include "engine/StartupMemory.h"
#include "engine/StartupTimeline.h"

using engine::Device;
using engine::StartupTimeline;

namespace {

class SavedDevice {
public:
    SavedDevice() : saved(Device::Get()) {}
    ~SavedDevice() { Device::Configure(saved); }

private:
    Device::Profile saved;
};

}  // namespace

TEST(StartupDensity, ADensityStillToComeIsAskedForOnceWhenFirstRead) {
    const SavedDevice restore;
    Device::Profile profile;
    profile.dpi = 0.0f;
    Device::Configure(profile);
    int asked = 0;
    Device::SetDpiSource([&asked] {
        ++asked;
        return 401.5f;
    });
    EXPECT_EQ(asked, 0) << "not asked before it is read";
    EXPECT_FLOAT_EQ(Device::Dpi(), 401.5f);
    EXPECT_FLOAT_EQ(Device::Get().dpi, 401.5f);
    EXPECT_FLOAT_EQ(Device::Dpi(), 401.5f);
    EXPECT_EQ(asked, 1);

    // Through the profile as well, and a profile configured meanwhile wins over a density still to come.
    int late = 0;
    Device::SetDpiSource([&late] {
        ++late;
        return 200.0f;
    });
    EXPECT_FLOAT_EQ(Device::Get().dpi, 200.0f);
    Device::SetDpiSource([&late] {
        ++late;
        return 300.0f;
    });
    profile.dpi = 160.0f;
    Device::Configure(profile);
    EXPECT_FLOAT_EQ(Device::Dpi(), 160.0f);
    EXPECT_EQ(late, 1);
}

// A density outside a real phone's (--dpi 100000, a display that reports nonsense) is taken as the nearer end of
// the range; none known stays none.
TEST(StartupDensity, ADensityIsKeptWithinAPhonesRange) {
    const SavedDevice restore;
    struct Case {
        float given, taken;
    };
    const Case cases[] = {{0.0f, 0.0f},     {-5.0f, 0.0f},   {NAN, 0.0f},       {INFINITY, 0.0f},  {20.0f, 72.0f},
                          {72.0f, 72.0f},   {440.0f, 440.0f}, {800.0f, 800.0f}, {100000.0f, 800.0f}};
    for (const Case& c : cases) {
        Device::Profile profile;
        profile.dpi = c.given;
        Device::Configure(profile);
        EXPECT_FLOAT_EQ(Device::Dpi(), c.taken) << c.given;
        Device::SetDpiSource([&c] { return c.given; });
        EXPECT_FLOAT_EQ(Device::Get().dpi, c.taken) << "reported " << c.given;
    }
}

TEST(StartupTimelineSummary, PhasesRunAsideAreListedApartWithTheirOwnLengths) {
    StartupTimeline::Clear();
    StartupTimeline::MarkAt("renderer", 2.0);
    StartupTimeline::MarkAside("video", 0.0, 28.0);
    StartupTimeline::MarkAt("scene", 22.5);
    StartupTimeline::MarkAside("window", 30.0, 31.5);
    StartupTimeline::MarkAt("first present", 60.0);
    const std::string summary = StartupTimeline::Summary();
    StartupTimeline::Clear();
    EXPECT_EQ(summary.rfind("renderer 2.0 ms, scene 20.5 ms, first present 37.5 ms; aside: video 28.0 ms, window 1.5 ms; "
                            "total 60.0 ms, processor ",
                            0),
              0u)
        << summary;
#if defined(__unix__)
    EXPECT_NE(summary.find(" ms (this thread "), std::string::npos) << summary;
#endif
}

// SDL's large allocations of the main thread come from the reserve while it serves (zeroed, resized with their
// contents, given back); small ones, other threads' and those after End go to the C library.
TEST(StartupMemory, ServesTheMainThreadsLargeSdlAllocationsUntilItsEnd) {
    if (!engine::StartupMemory::Available()) GTEST_SKIP() << "no reserve in this build (sanitizers)";
    constexpr size_t reserve = size_t{4} << 20;
    engine::StartupMemory::Begin(reserve);
    for (int i = 0; i < 2000 && engine::StartupMemory::Resident() < reserve; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(engine::StartupMemory::Resident(), reserve);

    const size_t large = size_t{256} << 10;
    auto* zeroed = static_cast<uint8_t*>(SDL_calloc(large, 1));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_GE(engine::StartupMemory::Used(), large) << "a large block of the main thread";
    EXPECT_TRUE(std::all_of(zeroed, zeroed + large, [](uint8_t b) { return b == 0; }));
    const size_t afterOne = engine::StartupMemory::Used();
    void* small = SDL_malloc(64);
    EXPECT_EQ(engine::StartupMemory::Used(), afterOne) << "a small block is the C library's";
    void* others = nullptr;
    std::thread([&others, large] { others = SDL_malloc(large); }).join();
    EXPECT_EQ(engine::StartupMemory::Used(), afterOne) << "another thread's block is the C library's";

    auto* grown = static_cast<uint8_t*>(SDL_malloc(large));
    for (size_t i = 0; i < large; ++i) grown[i] = static_cast<uint8_t>(i * 7);
    grown = static_cast<uint8_t*>(SDL_realloc(grown, 2 * large));
    ASSERT_NE(grown, nullptr);
    bool kept = true;
    for (size_t i = 0; i < large; ++i) kept = kept && grown[i] == static_cast<uint8_t>(i * 7);
    EXPECT_TRUE(kept) << "a resized block keeps its contents";
    grown[2 * large - 1] = 1;
    const size_t beforeHuge = engine::StartupMemory::Used();
    void* huge = SDL_malloc(reserve);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(engine::StartupMemory::Used(), beforeHuge) << "a block larger than what is left is the C library's";

    for (void* p : {small, others, huge}) SDL_free(p);

    // Blocks outlive the end (only the unused end goes), the last one cut whole and as written, also once another
    // is freed.
    engine::StartupMemory::End();
    const size_t atEnd = engine::StartupMemory::Used();
    void* late = SDL_malloc(large);
    EXPECT_EQ(engine::StartupMemory::Used(), atEnd) << "nothing is cut after the end";
    EXPECT_TRUE(std::all_of(zeroed, zeroed + large, [](uint8_t b) { return b == 0; }));
    SDL_free(zeroed);
    kept = grown[2 * large - 1] == 1;
    for (size_t i = 0; i < large; ++i) kept = kept && grown[i] == static_cast<uint8_t>(i * 7);
    EXPECT_TRUE(kept);
    EXPECT_GT(engine::StartupMemory::Resident(), 0u) << "a block still lives";
    SDL_free(late);
    SDL_free(grown);
    EXPECT_EQ(engine::StartupMemory::Resident(), 0u) << "the reserve goes once its last block is freed";
}
