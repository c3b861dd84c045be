/*
 * Puts its own malloc family in front of glibc's, so that each allocating call passes through
 * Count before it is forwarded to the matching __libc_ function. Count looks through the call
 * stack and books the call under sdl or game. Start and Stop switch this on and off through
 * thread-local state, so a count covers the calling thread alone.
 */
#include "MallocCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstddef>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {
thread_local bool counting = false;
thread_local bool inside = false;  // the counter's own work (backtrace, dladdr) is not counted
thread_local bench::MallocCounter::Counts counts;

bool InSdl(void* address) {
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname && std::strstr(info.dli_fname, "libSDL2") != nullptr;
}

// An allocation made by backtrace or dladdr re-enters malloc and arrives here again; the inside
// flag turns it back, where it would otherwise recurse without end.
void Count() {
    if (!counting || inside) return;
    inside = true;
    void* frames[48];
    const int depth = backtrace(frames, 48);
    bool sdl = false;
    // Frame 0 is Count itself, so the search begins at 1. On a stack deeper than 48 frames only
    // the innermost 48 decide.
    for (int i = 1; i < depth && !sdl; ++i) sdl = InSdl(frames[i]);
    ++(sdl ? counts.sdl : counts.game);
    inside = false;
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
    // A realloc counts as one allocation even when the block shrinks or stays in place.
    Count();
    return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    Count();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;  // ENOMEM
}
void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void free(void* pointer) { __libc_free(pointer); }
}

namespace bench {

void MallocCounter::Start() {
    if (!counting) {
        // backtrace loads libgcc on its first call: not inside a count.
        void* frames[2];
        inside = true;
        backtrace(frames, 2);
        inside = false;
    }
    counts = {};
    counting = true;
}

MallocCounter::Counts MallocCounter::Stop() {
    counting = false;
    return counts;
}

}  // namespace bench
