/*
 * Puts off translucent whole-screen fills and blends them as late as possible. Add keeps one
 * merged tint pending, Reveal lands it on the area about to be drawn on, and Finish lands it on
 * the rest. The rectangle revealed records where the pending tint has already landed, so that no
 * pixel takes it twice. The actual blending goes row by row through BlendRow.
 */
#include "engine/ScreenVeil.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {
// Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool Empty(const ScreenVeil::Box& box) { return box.left >= box.right || box.top >= box.bottom; }
}  // namespace

void ScreenVeil::BlendRow(uint32_t* d, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // d' = d * (255 - a) / 255 + c * a / 255 for every channel (alpha: + a), each division rounded down; two
    // channels at a time, (red, blue) and (alpha, green), each product within its 16 bits.
    const uint32_t inverse = 255u - a;
    const uint32_t addRb = (static_cast<uint32_t>(r * a / 255) << 16) | (b * a / 255u);
    const uint32_t addAg = (static_cast<uint32_t>(a) << 16) | (g * a / 255u);
    // For x up to 255 * 255, (x + 1 + (x >> 8)) >> 8 equals x / 255 rounded down. With x = 32385
    // the sum is 32385 + 1 + 126 = 32512, and the shift gives 127. The largest sum, 65280, still
    // fits 16 bits, so the lower channel never carries into the upper one.
    auto divide = [](uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; };
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, a channel to a 16-bit lane: the same products, divisions and sums.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    // Products reach 65025, past the signed range, but the low 16 bits hold them whole and the
    // logical shifts below read them as unsigned.
    const __m128i times = _mm_set1_epi16(static_cast<short>(inverse));
    const auto addB = static_cast<short>(addRb & 0xffu), addR = static_cast<short>(addRb >> 16);
    const auto addG = static_cast<short>(addAg & 0xffu), addA = static_cast<short>(addAg >> 16);
    // The arguments run from the highest lane to the lowest, so the lanes match pixels stored as
    // blue, green, red, alpha bytes.
    const __m128i add = _mm_set_epi16(addA, addR, addG, addB, addA, addR, addG, addB);
    auto half = [&](__m128i p) {
        const __m128i x = _mm_mullo_epi16(p, times);
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8), add);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_packus_epi16(half(_mm_unpacklo_epi8(p, zero)), half(_mm_unpackhi_epi8(p, zero))));
    }
#endif
    // Takes the last 0 to 3 pixels after the SSE2 loop, or the whole row where that is not built
    // in.
    for (; i < count; ++i) {
        const uint32_t p = d[i];
        // The scaled pixel is at most 255 - a and the added part at most a, so no channel passes
        // 255 or spills into its neighbour.
        const uint32_t rb = divide((p & 0x00ff00ffu) * inverse) + addRb;
        const uint32_t ag = divide(((p >> 8) & 0x00ff00ffu) * inverse) + addAg;
        d[i] = rb | (ag << 8);
    }
}

void ScreenVeil::Add(Tint added, const Target& target) {
    if (!pending) {
        pending = true;
        tint = added;
        revealed = {};
        return;
    }
    // Where something was drawn since the first fill, this one lands now; elsewhere the two make one.
    Fill(revealed, added, target);
    // Merges the new tint over the old one. Half-transparent white over half-transparent black
    // gives alpha 0.5 + 0.5 * 0.5 = 0.75 and channels 0.5 / 0.75 = 0.67; the division returns to
    // straight alpha.
    const float a = added.a + tint.a * (1.0f - added.a);
    if (a <= 0.0f) return;
    const float under = tint.a * (1.0f - added.a);
    tint = {(added.r * added.a + tint.r * under) / a, (added.g * added.a + tint.g * under) / a,
            (added.b * added.a + tint.b * under) / a, a};
}

void ScreenVeil::Reveal(Box area, const Target& target) {
    if (!pending) return;
    area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, target.width),
            std::min(area.bottom, target.height)};
    if (Empty(area)) return;
    if (!Empty(revealed) && area.left >= revealed.left && area.top >= revealed.top && area.right <= revealed.right &&
        area.bottom <= revealed.bottom) {
        return;
    }
    // What is revealed stays a rectangle: the one around both.
    const Box grown = Empty(revealed) ? area
                                      : Box{std::min(area.left, revealed.left), std::min(area.top, revealed.top),
                                            std::max(area.right, revealed.right), std::max(area.bottom, revealed.bottom)};
    // Must run before revealed is replaced, as it skips the old box. With {0, 0, 10, 10} revealed
    // and {20, 20, 30, 30} asked for, the box grows to {0, 0, 30, 30}; pixels in between get the
    // tint early, which they were due anyway.
    FillOutside(grown, revealed, target);
    revealed = grown;
}

void ScreenVeil::Finish(const Target& target) {
    if (!pending) return;
    // revealed keeps its old value here; the next Add empties it when it starts a new pending
    // fill.
    pending = false;
    FillOutside({0, 0, target.width, target.height}, revealed, target);
}

void ScreenVeil::Fill(const Box& area, Tint with, const Target& target) const {
    const int left = std::max(area.left, 0), right = std::min(area.right, target.width);
    const int top = std::max(area.top, 0), bottom = std::min(area.bottom, target.height);
    if (left >= right || top >= bottom) return;
    const uint8_t r = Channel(with.r), g = Channel(with.g), b = Channel(with.b), a = Channel(with.a);
    // An alpha that rounds to 0 would leave the pixels as they are.
    if (a == 0) return;
    for (int y = top; y < bottom; ++y) {
        // pitch counts pixels, not bytes; the cast widens the row offset before it is multiplied.
        BlendRow(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + left, right - left, r, g, b, a);
    }
}

// Expects inner to lie within outer. Two full-width strips above and below, then two at inner's
// height beside it, never overlap, since a pixel blended twice would be tinted too strongly. Outer
// 100 x 100 around {20, 20, 60, 60} gives 2000 + 4000 + 800 + 1600 = 8400 pixels, all but inner's
// 1600.
void ScreenVeil::FillOutside(const Box& outer, const Box& inner, const Target& target) const {
    if (Empty(inner)) {
        Fill(outer, tint, target);
        return;
    }
    Fill({outer.left, outer.top, outer.right, inner.top}, tint, target);
    Fill({outer.left, inner.bottom, outer.right, outer.bottom}, tint, target);
    Fill({outer.left, inner.top, inner.left, inner.bottom}, tint, target);
    Fill({inner.right, inner.top, outer.right, inner.bottom}, tint, target);
}

}  // namespace engine
