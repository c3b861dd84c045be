/*
 * Works out, one axis at a time, which source pixels of an unrotated copy show and where they
 * land. Visible cuts the copy to a range and returns at most three spans in drawing order: a cut
 * pixel, a run of whole ones, a cut pixel. Snap is independent of it and moves a rectangle's two
 * edges to whole target pixels. Both are pure calculations and compute in double, so that rounding
 * errors stay small.
 */
#include "engine/ScreenSpans.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ScreenSpans::Snap(float& start, float& length, float scale) {
    // With start 10.3, length 5.4 and scale 1 the edges round to 10 and 16, giving start 10.016
    // and length 6.016. A length that rounds to nothing gets no bias and stays 0.
    const double from = std::round(static_cast<double>(start) * scale);
    const double to = std::round((static_cast<double>(start) + length) * scale);
    constexpr double bias = 1.0 / 64.0;
    start = static_cast<float>((from + bias) / scale);
    length = static_cast<float>((to - from + (to > from ? bias : 0.0)) / scale);
}

int ScreenSpans::Visible(int sourceStart, int sourceLength, float start, float length, float visibleFrom,
                         float visibleTo, bool flipped, Span spans[3]) {
    if (sourceLength <= 0 || length <= 0.0f) return 0;
    const float from = std::max(start, visibleFrom), to = std::min(start + length, visibleTo);
    if (to <= from) return 0;
    if (from <= start + 0.01f && to >= start + length - 0.01f) {
        spans[0] = {sourceStart, sourceLength, start, length};
        return 1;
    }
    const double scale = static_cast<double>(length) / sourceLength;  // pixels per source pixel
    // Source pixels counted in drawing order (a flipped copy draws the last source pixel first).
    auto sourceOf = [&](int first, int last) {
        // Flipped, with 4 source pixels from 0, drawing positions 2 to 3 are source pixels 0 to 1.
        return flipped ? sourceStart + sourceLength - 1 - last : sourceStart + first;
    };
    // Four source pixels drawn 8 long from 0 and visible from 3 to 8 give a = 1.5 and b = 4: pixel
    // 1 is cut to 3..4, pixels 2 and 3 are whole.
    const double a = (from - start) / scale, b = (to - start) / scale;
    const int firstTouched = std::clamp(static_cast<int>(std::floor(a)), 0, sourceLength - 1);
    const int lastTouched = std::clamp(static_cast<int>(std::ceil(b)) - 1, 0, sourceLength - 1);
    const int firstWhole = static_cast<int>(std::ceil(a - 1e-6));
    const int lastWhole = static_cast<int>(std::floor(b + 1e-6)) - 1;
    int count = 0;
    auto partial = [&](int k, double spanFrom, double spanTo) {
        if (spanTo - spanFrom <= 1e-4) return;
        spans[count++] = {sourceOf(k, k), 1, static_cast<float>(spanFrom), static_cast<float>(spanTo - spanFrom)};
    };
    if (firstWhole > lastWhole) {
        // No source pixel lies wholly inside: at most two partly visible ones.
        if (firstTouched == lastTouched) {
            partial(firstTouched, from, to);
        } else {
            partial(firstTouched, from, start + (firstTouched + 1) * scale);
            partial(lastTouched, start + lastTouched * scale, to);
        }
        return count;
    }
    if (firstTouched < firstWhole) partial(firstTouched, from, start + firstWhole * scale);
    spans[count++] = {sourceOf(firstWhole, lastWhole), lastWhole - firstWhole + 1,
                      static_cast<float>(start + firstWhole * scale),
                      static_cast<float>((lastWhole - firstWhole + 1) * scale)};
    if (lastTouched > lastWhole) partial(lastTouched, start + (lastWhole + 1) * scale, to);
    return count;
}

}  // namespace engine
