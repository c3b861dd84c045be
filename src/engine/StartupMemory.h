#pragma once
#include <cstddef>

namespace engine {

// Memory made resident aside for the first frame's large buffers. The first frame's pictures, the renderer's
// copies of them and its prepared copies are SDL's allocations of some megabytes each; handed fresh pages, the main
// thread would take a page fault every 4 KB of them (a good part of the first frame's time). Begin maps a reserve
// and has a helper thread make it resident from its start while the scene is built; meanwhile and until End, SDL's
// large allocations on the main thread are cut from the part made resident (already zero) as long as it has room;
// every other allocation goes to the C library as ever. A block of the reserve that is freed gives its pages back to
// the system at once; the reserve's unused end is unmapped at End, and the whole reserve once its last block is
// freed. Main thread: Begin before SDL allocates anything large, End after the first frame. Not used under the
// sanitizers (their allocators keep the books).
class StartupMemory {
public:
    static void Begin(size_t bytes);
    static void End();
    // Whether this build has a reserve at all (not under the sanitizers).
    static bool Available();
    // Bytes of the reserve handed out so far, and made resident so far (0 when there is none).
    static size_t Used();
    static size_t Resident();
};

}  // namespace engine
