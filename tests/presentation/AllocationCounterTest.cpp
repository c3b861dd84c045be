#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#include "engine/AssetCache.h"
#include "engine/Font.h"
#include "support/AllocationCounter.h"

namespace {
struct alignas(64) Wide {
    char bytes[64];
};
void* volatile sink;  // keeps the compiler from leaving out an allocation it could prove unused
}  // namespace

// Each form of operator new is one of ours: counted, and released by the matching delete (the sanitizer build
// reports any pairing of our allocator with the library's).
TEST(AllocationCounter, EveryFormOfNewIsCountedAndAlignedAsAsked) {
    AllocationCounter::Start();
    int* plain = new int(1);
    sink = plain;
    int* array = new int[3];
    sink = array;
    int* quiet = new (std::nothrow) int(2);
    sink = quiet;
    int* quietArray = new (std::nothrow) int[4];
    sink = quietArray;
    Wide* wide = new Wide;
    sink = wide;
    Wide* wideArray = new Wide[2];
    sink = wideArray;
    Wide* quietWide = new (std::nothrow) Wide;
    sink = quietWide;
    const long counted = AllocationCounter::Stop();
    EXPECT_EQ(counted, 7);
    for (const void* p : {static_cast<const void*>(wide), static_cast<const void*>(wideArray),
                          static_cast<const void*>(quietWide)}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(Wide), 0u);
    }
    delete plain;
    delete[] array;
    ::operator delete(quiet, std::nothrow);
    delete[] quietArray;
    delete wide;
    delete[] wideArray;
    delete quietWide;
}

// The C library's forms count as well: malloc, calloc, realloc (a growing one too) and the aligned ones.
TEST(AllocationCounter, TheMallocFamilyIsCounted) {
    AllocationCounter::Start();
    void* a = std::malloc(24);
    sink = a;
    void* b = std::calloc(3, 8);
    sink = b;
    void* c = std::realloc(nullptr, 16);
    sink = c;
    c = std::realloc(c, 4096);
    sink = c;
    void* d = std::aligned_alloc(64, 128);
    sink = d;
    void* e = nullptr;
    EXPECT_EQ(posix_memalign(&e, 64, 64), 0);
    sink = e;
    const long counted = AllocationCounter::Stop();
    EXPECT_EQ(counted, 6);
    for (void* p : {a, b, c, d, e}) std::free(p);
}

// What SDL allocates on its own behalf is not the game's, nor is what another thread allocates; the game's own
// allocation next to them still counts.
TEST(AllocationCounter, SdlAndOtherThreadsAreLeftOut) {
    std::atomic<int> step{0};
    std::thread other([&] {  // started before the count: starting a thread allocates on the caller's side
        while (step.load() != 1) std::this_thread::yield();
        void* p = std::malloc(32);
        sink = p;
        std::free(p);
        step = 2;
    });
    AllocationCounter::Start();
    void* sdl = SDL_malloc(256);
    sink = sdl;
    step = 1;
    while (step.load() != 2) std::this_thread::yield();
    int* own = new int(3);
    sink = own;
    const long counted = AllocationCounter::Stop();
    other.join();
    EXPECT_EQ(counted, 1) << AllocationCounter::FirstStacks();
    EXPECT_GE(AllocationCounter::SdlCount(), 1);
    SDL_free(sdl);
    delete own;
}

// SDL_ttf does the game's text work: what it allocates (through SDL_malloc, FreeType and HarfBuzz under it) is the
// game's, though SDL's core is on the call stack.
TEST(AllocationCounter, TextWorkInSdlTtfIsTheGames) {
    auto font = engine::Font::Open(engine::AssetCache::Resolve(engine::AssetCache::defaultFont), 31);
    ASSERT_TRUE(font);
    int w = 0, h = 0;
    TTF_SizeUTF8(font->Handle(), "warm up", &w, &h);  // the glyphs' first loads are not the point
    AllocationCounter::Start();
    TTF_SizeUTF8(font->Handle(), "warm up", &w, &h);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font->Handle(), "warm up", SDL_Color{255, 255, 255, 255});
    const long counted = AllocationCounter::Stop();
    ASSERT_NE(glyphs, nullptr);
    SDL_FreeSurface(glyphs);
    EXPECT_GE(counted, 2);  // the measure's shaping and the picture at least
    EXPECT_EQ(AllocationCounter::SdlCount(), 0);
}
