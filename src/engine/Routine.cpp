/*
 * Supplies the memory, error handling and waits of routines. A coroutine frame is taken from a
 * free list by size class and goes back there when the coroutine is destroyed. Each wait object
 * ends in Suspend, which writes the wait kind and its due time into the promise, where the
 * scheduler reads them.
 */
#include "engine/Routine.h"

#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {
namespace {
// Free frame blocks by size class (256, 512, 1024, 2048 bytes), linked through their first bytes. Blocks are
// never given back to the heap: their number follows the most routines of a class alive at once.
constexpr std::size_t smallestBlock = 256;
constexpr int blockClasses = 4;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeBlocks[blockClasses] = {};

// Rounds up to the next block size: 300 bytes give class 1 (512), 2048 gives class 3, and 2049
// gives -1.
int BlockClass(std::size_t size) {
    std::size_t block = smallestBlock;
    for (int c = 0; c < blockClasses; ++c, block *= 2)
        if (size <= block) return c;
    return -1;  // larger frames come from the heap directly
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const int c = BlockClass(size);
    if (c < 0) return ::operator new(size);
    if (FreeBlock* block = freeBlocks[c]) {
        freeBlocks[c] = block->next;
        return block;
    }
    return ::operator new(smallestBlock << c);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    // The size is the one operator new was given, so the block returns to the class it came from.
    const int c = BlockClass(size);
    if (c < 0) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = freeBlocks[c];
    freeBlocks[c] = block;
}

// Logs and swallows the exception: resume returns normally, and the coroutine goes on to its final
// suspend, where it counts as done.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("#Routine: a routine failed: ") + e.what());
    } catch (...) {
        Log::Error("#Routine: a routine failed");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

namespace {
void Suspend(Routine::Handle handle, Routine::WaitKind kind, double seconds) {
    auto& promise = handle.promise();
    promise.waitKind = kind;
    if (!promise.scene) return;
    const Time& time = promise.scene->GetTime();
    promise.waitFrame = time.frameCount;
    // The due time is fixed when the wait begins: 0.5 seconds begun at game time 10 are due at
    // 10.5. The clock read here must be the one the due check compares with.
    if (kind == Routine::WaitKind::GameSeconds) promise.resumeAt = time.time + seconds;
    if (kind == Routine::WaitKind::RealSeconds) promise.resumeAt = time.unscaledTime + seconds;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle handle) const noexcept {
    Suspend(handle, Routine::WaitKind::GameSeconds, seconds);
}
void WaitForRealSeconds::await_suspend(Routine::Handle handle) const noexcept {
    Suspend(handle, Routine::WaitKind::RealSeconds, seconds);
}
void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
    Suspend(handle, Routine::WaitKind::NextFrame, 0.0);
}
void EndOfFrame::await_suspend(Routine::Handle handle) const noexcept {
    Suspend(handle, Routine::WaitKind::EndOfFrame, 0.0);
}

}  // namespace engine
