#pragma once
#include <cstdint>

namespace bench {

// Counts the heap allocations made on the calling thread between Start and Stop, on malloc itself (operator new,
// the C libraries and SDL all end there). An allocation is SDL's when SDL's library is on its call stack, else the
// game's own. The benchmark executable's malloc family is replaced for this; outside a count it only forwards.
class MallocCounter {
public:
    struct Counts {
        int64_t game = 0;
        int64_t sdl = 0;
    };
    static void Start();
    static Counts Stop();
};

}  // namespace bench
