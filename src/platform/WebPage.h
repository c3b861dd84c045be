#pragma once

namespace platform {

// The game's side of the browser page (app/web): the profile's folder lives in the page's IndexedDB. The page
// reads it in before main runs; every store write (the side thread's calls, run on the page's thread here) is
// written through to IndexedDB at once, and the page logs when IndexedDB has it.
class WebPage {
public:
    // Before the first store write.
    static void Start();
    // Asks the page to write the data folder through to IndexedDB (a write already under way is followed by one
    // more). Returns at once.
    static void Persist();
};

}  // namespace platform
