#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "AllocationCounter.h"

using presentation::AllocationCounter;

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
