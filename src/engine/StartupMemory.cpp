#include "engine/StartupMemory.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VORLO_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORLO_SANITIZED_ALLOCATOR 1
#endif

namespace engine {
namespace {
#if defined(__unix__) && !defined(VORLO_SANITIZED_ALLOCATOR)
constexpr size_t largeBytes = size_t{64} << 10;  // smaller blocks come from the C library as ever
constexpr size_t headerBytes = 64;                // a block's size before it; blocks start on cache lines

// The reserve: published by the helper once all of it is resident. Blocks are cut from its start one after
// another (main thread) and never reused.
std::atomic<char*> base{nullptr};
std::atomic<size_t> mapped{0};     // bytes mapped at base (the unused end unmapped at End)
size_t capacity = 0;               // bytes the reserve was asked for
size_t used = 0;                   // bytes cut so far (main thread)
std::atomic<size_t> live{0};       // blocks not freed yet
std::atomic<bool> serving{false};  // between Begin and End
std::atomic<size_t> resident{0};   // bytes from base the helper has made resident (and zero)
std::thread filler;
std::thread::id mainThread;
bool installed = false;

size_t PageBytes() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

bool InReserve(const void* p) {
    const char* start = base.load(std::memory_order_acquire);
    return start && p >= start && p < start + mapped.load(std::memory_order_relaxed);
}

void ReleaseReserve() {
    char* start = base.exchange(nullptr, std::memory_order_acq_rel);
    if (start) munmap(start, mapped.load());
}

// A block of the reserve for a large allocation of the main thread while it serves; null: the C library's turn.
void* Cut(size_t size) {
    if (size < largeBytes || !serving.load(std::memory_order_relaxed) || std::this_thread::get_id() != mainThread) {
        return nullptr;
    }
    char* start = base.load(std::memory_order_acquire);
    if (!start) return nullptr;
    const size_t need = headerBytes + ((size + headerBytes - 1) / headerBytes) * headerBytes;
    if (need > resident.load(std::memory_order_acquire) - used) return nullptr;
    char* block = start + used + headerBytes;
    used += need;
    std::memcpy(block - headerBytes, &size, sizeof size);
    live.fetch_add(1, std::memory_order_relaxed);
    return block;
}

size_t BlockSize(const void* p) {
    size_t size = 0;
    std::memcpy(&size, static_cast<const char*>(p) - headerBytes, sizeof size);
    return size;
}

void Free(void* p) {
    if (!p) return;
    if (!InReserve(p)) {
        std::free(p);
        return;
    }
    // Its whole pages go back to the system now (the reserve never hands them out again).
    const size_t page = PageBytes();
    const auto from = (reinterpret_cast<uintptr_t>(p) + page - 1) / page * page;
    const auto to = (reinterpret_cast<uintptr_t>(p) + BlockSize(p)) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    if (live.fetch_sub(1, std::memory_order_acq_rel) == 1 && !serving.load(std::memory_order_acquire)) {
        ReleaseReserve();
    }
}

void* Malloc(size_t size) {
    if (void* block = Cut(size)) return block;
    return std::malloc(size);
}

void* Calloc(size_t count, size_t size) {
    if (size != 0 && count > static_cast<size_t>(-1) / size) return nullptr;
    // Pages of the reserve are fresh from the system and never reused: zero already.
    if (void* block = Cut(count * size)) return block;
    return std::calloc(count, size);
}

void* Realloc(void* p, size_t size) {
    if (!InReserve(p)) return std::realloc(p, size);
    void* moved = Malloc(size);
    if (!moved) return nullptr;
    std::memcpy(moved, p, std::min(size, BlockSize(p)));
    Free(p);
    return moved;
}
#endif
}  // namespace

void StartupMemory::Begin(size_t bytes) {
#if defined(__unix__) && !defined(VORLO_SANITIZED_ALLOCATOR)
    if (serving.load() || base.load() || filler.joinable() || bytes == 0) return;
    // The hooks pass everything else on to the C library, which is what SDL uses without them: blocks SDL has
    // allocated already are freed the same way.
    if (!installed) {
        if (SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free) != 0) return;
        installed = true;
    }
    mainThread = std::this_thread::get_id();
    capacity = (bytes + PageBytes() - 1) / PageBytes() * PageBytes();
    used = 0;
    serving.store(true);
    void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        serving.store(false);
        return;
    }
    mapped.store(capacity);
    resident.store(0);
    base.store(static_cast<char*>(p), std::memory_order_release);
    // Written a megabyte at a time from its start (each page's first write takes the fault), each handed out as it
    // is done: the main thread never touches a page before the helper is through with it.
    filler = std::thread([start = static_cast<char*>(p)] {
        constexpr size_t step = size_t{1} << 20;
        for (size_t at = 0; at < capacity && serving.load(std::memory_order_relaxed); at += step) {
            const size_t n = std::min(step, capacity - at);
            std::memset(start + at, 0, n);
            resident.store(at + n, std::memory_order_release);
        }
    });
#else
    (void)bytes;
#endif
}

void StartupMemory::End() {
#if defined(__unix__) && !defined(VORLO_SANITIZED_ALLOCATOR)
    if (!serving.load()) return;
    serving.store(false, std::memory_order_release);  // also stops the helper where it is
    if (filler.joinable()) filler.join();
    char* start = base.load(std::memory_order_acquire);
    if (!start) return;
    // The end nothing was cut from goes back at once; the rest once its last block is freed.
    const size_t keep = (used + PageBytes() - 1) / PageBytes() * PageBytes();
    if (keep < mapped.load()) munmap(start + keep, mapped.load() - keep);
    mapped.store(keep);
    if (live.load(std::memory_order_acquire) == 0) ReleaseReserve();
#endif
}

bool StartupMemory::Available() {
#if defined(__unix__) && !defined(VORLO_SANITIZED_ALLOCATOR)
    return true;
#else
    return false;
#endif
}

size_t StartupMemory::Resident() {
#if defined(__unix__) && !defined(VORLO_SANITIZED_ALLOCATOR)
    return base.load() ? resident.load() : 0;
#else
    return 0;
#endif
}

size_t StartupMemory::Used() {
#if defined(__unix__) && !defined(VORLO_SANITIZED_ALLOCATOR)
    return used;
#else
    return 0;
#endif
}

}  // namespace engine
