#pragma once

namespace presentation {

// Counts the C++ heap allocations (operator new) made between Start and Stop, on any thread.
// The test executable's operator new is replaced for this; outside a count it only forwards to malloc.
class AllocationCounter {
public:
    static void Start();
    static long Stop();
};

}  // namespace presentation
