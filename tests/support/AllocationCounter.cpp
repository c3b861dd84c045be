#include "support/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLO_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORLO_SANITIZED_ALLOCATOR 1
#endif

#ifdef VORLO_SANITIZED_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>
#endif

namespace {
constexpr int maxDepth = 48;
constexpr int keptStacks = 8;

thread_local bool counting = false;
thread_local bool inside = false;  // the counter's own work (backtrace, dladdr) is not counted
thread_local long gameCount = 0;
thread_local long sdlCount = 0;
thread_local std::array<std::array<void*, maxDepth>, keptStacks> stacks{};
thread_local std::array<int, keptStacks> depths{};

// Which of SDL's libraries a code address lies in. The core (its renderer, video, X11 and audio code) works on
// its own behalf; the add-on libraries (SDL_ttf, SDL_image) do the game's text and picture work for it, and so do
// FreeType and HarfBuzz under them: what they allocate is the game's.
enum class Library { Other, SdlCore, SdlAddOn };

Library LibraryOf(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname) return Library::Other;
    const char* name = std::strrchr(info.dli_fname, '/');
    name = name ? name + 1 : info.dli_fname;
    if (std::strncmp(name, "libSDL2_", 8) == 0) return Library::SdlAddOn;
    if (std::strncmp(name, "libSDL2-", 8) == 0 || std::strncmp(name, "libSDL2.", 8) == 0) return Library::SdlCore;
    return Library::Other;
}

// One allocation of the counted thread, called from `caller` (the code that called malloc; null when unknown).
// SDL's when SDL's core is on its call stack and no add-on library called into it (SDL_ttf allocates through
// SDL_malloc, whose caller is the core).
void Count(void* caller) {
    if (!counting || inside) return;
    inside = true;
    std::array<void*, maxDepth> frames{};
    const int depth = backtrace(frames.data(), maxDepth);
    bool core = caller && LibraryOf(caller) == Library::SdlCore;
    bool addOn = caller && LibraryOf(caller) == Library::SdlAddOn;
    for (int i = 1; i < depth && !addOn; ++i) {
        const Library library = LibraryOf(frames[i]);
        core = core || library == Library::SdlCore;
        addOn = library == Library::SdlAddOn;
    }
    if (core && !addOn) {
        ++sdlCount;
    } else {
        if (gameCount < keptStacks) {
            stacks[gameCount] = frames;
            depths[gameCount] = depth;
        }
        ++gameCount;
    }
    inside = false;
}
}  // namespace

#ifdef VORLO_SANITIZED_ALLOCATOR
namespace {
// The sanitizer has unwound the allocation's stack already (it keeps it for its reports): its caller tells SDL's
// common case at once. That stack ends at the first library built without frame pointers (FreeType under
// SDL_ttf, for one), so any other allocation is unwound again here, in full.
void OnMalloc(const volatile void* pointer, size_t) {
    if (!counting || inside) return;
    void* frames[2];
    int thread = 0;
    const size_t depth = __asan_get_alloc_stack(const_cast<void*>(pointer), frames, 2, &thread);
    // frames[0] is the allocator's own entry point; frames[1] its caller.
    Count(depth > 1 ? frames[1] : nullptr);
}
void OnFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);

void* malloc(size_t size) {
    Count(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
    Count(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    Count(__builtin_return_address(0));
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void* aligned_alloc(size_t alignment, size_t size) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void free(void* pointer) { __libc_free(pointer); }
}
#endif

// Every form of the global operator new and delete is replaced (plain, array, nothrow, aligned, sized), all on
// malloc/aligned_alloc and free: a form left to the library would pair its own allocator with our free (or the
// other way round), which the address sanitizer rightly reports as a mismatch. The count happens in malloc.
namespace {
void* Allocate(std::size_t size) noexcept { return std::malloc(size ? size : 1); }

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = ((size ? size : 1) + align - 1) / align * align;  // aligned_alloc wants a multiple
    return std::aligned_alloc(align, rounded);
}

void* OrThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, a);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

void AllocationCounter::Start() {
    if (!counting) {
        // backtrace loads libgcc on its first call: not inside a count.
        void* frames[2];
        inside = true;
        backtrace(frames, 2);
        inside = false;
    }
    gameCount = 0;
    sdlCount = 0;
    counting = true;
}

long AllocationCounter::Stop() {
    counting = false;
    return gameCount;
}

long AllocationCounter::SdlCount() { return sdlCount; }

std::string AllocationCounter::FirstStacks() {
    std::string text;
    const long kept = gameCount < keptStacks ? gameCount : keptStacks;
    for (long s = 0; s < kept; ++s) {
        text += "allocation " + std::to_string(s + 1) + ":\n";
        for (int i = 1; i < depths[s]; ++i) {
            Dl_info info{};
            if (dladdr(stacks[s][i], &info) == 0 || !info.dli_fname) continue;
            const auto offset = reinterpret_cast<char*>(stacks[s][i]) - reinterpret_cast<char*>(info.dli_fbase) - 1;
            char line[64];
            std::snprintf(line, sizeof line, "(+0x%lx)", static_cast<unsigned long>(offset));
            text += std::string("  ") + info.dli_fname + line + (info.dli_sname ? std::string(" ") + info.dli_sname : "") +
                    "\n";
        }
    }
    return text;
}

