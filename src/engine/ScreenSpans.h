#pragma once

namespace engine {

// Where an upright copy lands on the target's whole pixels, one axis at a time.
class ScreenSpans {
public:
    // The visible part of an upright copy along one axis (SDL's frame), in drawing order: whole source pixels
    // inside [visibleFrom, visibleTo] and the partly visible pixels at its ends.
    struct Span {
        int sourceStart;
        int sourceLength;
        float start;
        float length;
    };
    // Fills spans and returns how many (0: none visible).
    static int Visible(int sourceStart, int sourceLength, float start, float length, float visibleFrom,
                       float visibleTo, bool flipped, Span spans[3]);

    // One axis of an upright rectangle moved onto whole pixels of the target (scale: target pixels per screen
    // pixel), returned in screen pixels. SDL truncates a rectangle's position and size separately, so two
    // rectangles sharing an edge at a fraction of a pixel would leave a column between them (or lose a last thin
    // column); rounding both edges first makes rectangles that share an edge meet exactly. The small bias keeps the
    // truncation of the scaled value from falling one pixel short.
    static void Snap(float& start, float& length, float scale);
};

}  // namespace engine
