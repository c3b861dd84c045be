#pragma once

namespace engine {

// How the C library's heap serves the game, set once at the start. Large blocks (pictures, their renderer copies,
// prepared copies, the screen) are mapped on their own and go back to the system when freed; left to itself, the C
// library raises that threshold to the largest block freed so far, and blocks of some megabytes then come from the
// heap, whose free pages between live blocks stay resident: a game that shows new maps and screens grows by them.
class HeapSettings {
public:
    // Blocks of this size and more are mapped on their own (fixed: the C library does not raise it).
    static constexpr int mappedBlockBytes = 256 << 10;
    static void Apply();
};

}  // namespace engine
