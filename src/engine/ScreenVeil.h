#pragma once
#include <cstdint>

namespace engine {

// The translucent fills over the whole screen of one frame (the backdrops of a stack of popups), blended into an
// ARGB8888 screen as late as they can be: a fill is put off until something is drawn where it lies, and the part
// of the screen nothing has been drawn on since is blended once, with the fills that came meanwhile merged into
// one colour (a stack of popups costs one blend of the screen, plus one for each popup only where the popups
// below it drew). The pixels are those of the fills blended one after another, up to rounding.
//
// The owner tells it every area about to be drawn on (Reveal) while a fill is pending, and finishes the frame
// (Finish) before its pixels are read.
class ScreenVeil {
public:
    struct Target {
        uint32_t* pixels = nullptr;
        int pitch = 0;  // pixels from one row to the next
        int width = 0, height = 0;
    };
    // Whole pixels, right and bottom edges excluded.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    // A colour with straight alpha, each channel 0..1.
    struct Tint {
        float r = 0, g = 0, b = 0, a = 0;
    };

    bool Pending() const { return pending; }
    // A fill of the whole screen with tint (0 < alpha < 1), over what is drawn so far.
    void Add(Tint tint, const Target& target);
    // Before something is drawn inside area: the pending fill lands there first.
    void Reveal(Box area, const Target& target);
    // The pending fill lands on the rest of the screen.
    void Finish(const Target& target);
    // Something opaque now covers the whole screen: the pending fill would be drawn over and is dropped.
    void Drop() { pending = false; }

    // count pixels of d with a tint blended over them, straight alpha of 8 bits (as SDL's software renderer fills a
    // rectangle with blending).
    static void BlendRow(uint32_t* d, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

private:
    void Fill(const Box& area, Tint with, const Target& target) const;
    void FillOutside(const Box& outer, const Box& inner, const Target& target) const;

    bool pending = false;
    Tint tint;      // the fills merged, over the part of the screen not drawn on since the first
    Box revealed;   // where the pending fill has already landed (empty: left >= right)
};

}  // namespace engine
