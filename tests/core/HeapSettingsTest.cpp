#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/HeapSettings.h"
#include "engine/StartupMemory.h"

namespace {

// A large block is mapped on its own (and goes back to the system when freed) even after a larger one was freed:
// left to itself, the C library would raise its threshold to that block's size and cut the next ones from the heap.
TEST(HeapSettings, LargeBlocksAreMappedOnTheirOwnAfterALargerOneWasFreed) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the GNU C library's heap only";
#else
    if (!engine::StartupMemory::Available()) GTEST_SKIP() << "the sanitizers' allocator keeps its own books";
    engine::HeapSettings::Apply();
    const size_t blockBytes = size_t{4} * engine::HeapSettings::mappedBlockBytes;
    void* larger = std::malloc(8 * blockBytes);
    ASSERT_NE(larger, nullptr);
    std::memset(larger, 1, 8 * blockBytes);
    std::free(larger);
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* block = std::malloc(blockBytes);
    ASSERT_NE(block, nullptr);
    const size_t mappedWith = mallinfo2().hblkhd;
    std::free(block);
    EXPECT_GE(mappedWith, mappedBefore + blockBytes);
    EXPECT_LE(mallinfo2().hblkhd, mappedBefore) << "unmapped when freed";
#endif
}

}  // namespace
