#pragma once
#include <string>

// Counts the heap allocations the game's own code makes on the calling thread between Start and Stop: every
// call of malloc, calloc, realloc and the aligned forms (each form of operator new ends in one of them, and so
// do the C libraries the game calls). Allocations made with SDL's core library on the call stack (its renderer's
// scaled blits, the window's present) are SDL's, not ours: they are left out by looking at the call stack of each
// one. SDL's add-on libraries (SDL_ttf, SDL_image) do the game's text and picture work: theirs are the game's.
// Other threads are not counted.
//
// The plain test executable replaces the malloc family for this (outside a count it only forwards to the C
// library's); the sanitizer builds keep their own allocator and count through its allocation hook.
class AllocationCounter {
public:
    static void Start();
    static long Stop();
    // Allocations on SDL's behalf during the last count (left out of Stop's number).
    static long SdlCount();
    // Where the first few game allocations of the last count came from: one line per call stack frame ("binary(+offset)";
    // `addr2line -f -C -e binary offset` names it). Empty when none.
    static std::string FirstStacks();
};

