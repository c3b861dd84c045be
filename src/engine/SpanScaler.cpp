#include "engine/SpanScaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// Two ARGB pixels mixed, b weighing w of 128: two channels at a time, (red, blue) and (alpha, green), truncated
// as SDL's linear stretch truncates.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 128 - w;
    const uint32_t rb = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w) >> 7) & 0xff00ffu;
    const uint32_t ag = ((((a >> 8) & 0xff00ffu) * v + ((b >> 8) & 0xff00ffu) * w) >> 7) & 0xff00ffu;
    return rb | (ag << 8);
}

// s over d by s's alpha (k = alpha of 256: a clear pixel leaves d, an opaque one replaces it).
inline uint32_t Blend(uint32_t s, uint32_t d) {
    const uint32_t alpha = s >> 24, k = alpha + (alpha >> 7), inverse = 256 - k;
    const uint32_t rb = (((s & 0xff00ffu) * k + (d & 0xff00ffu) * inverse) >> 8) & 0xff00ffu;
    const uint32_t ag = ((((s >> 8) & 0xff00ffu) * k + ((d >> 8) & 0xff00ffu) * inverse) >> 8) & 0xff00ffu;
    return rb | (ag << 8);
}

// The row loops, four pixels at a time where SSE2 is there (the same results as the single-pixel forms above).
void MixRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int count) {
    int j = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i vw = _mm_set1_epi16(static_cast<short>(w)), vv = _mm_set1_epi16(static_cast<short>(128 - w));
    for (; j + 4 <= count; j += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), vv),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), vw)), 7);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), vv),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), vw)), 7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; j < count; ++j) out[j] = Mix(a[j], b[j], w);
}

// A channel times a tint channel / 255 (v up to 255 * 255; the SIMD form computes the same).
inline uint32_t Modulate(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

inline uint32_t Tint(uint32_t s, uint32_t rgba) {
    const uint32_t r = Modulate(((s >> 16) & 0xffu) * (rgba >> 24)), g = Modulate(((s >> 8) & 0xffu) * ((rgba >> 16) & 0xffu));
    const uint32_t b = Modulate((s & 0xffu) * ((rgba >> 8) & 0xffu)), a = Modulate((s >> 24) * (rgba & 0xffu));
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// count pixels tinted by rgba in place.
void TintRow(uint32_t* s, int count, uint32_t rgba) {
    int j = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    // Lanes of an unpacked pixel: blue, green, red, alpha.
    const auto r = static_cast<short>(rgba >> 24), g = static_cast<short>((rgba >> 16) & 0xffu);
    const auto b = static_cast<short>((rgba >> 8) & 0xffu), a = static_cast<short>(rgba & 0xffu);
    const __m128i mod = _mm_set_epi16(a, r, g, b, a, r, g, b);
    auto half = [&](__m128i source) {
        const __m128i v = _mm_mullo_epi16(source, mod);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    for (; j + 4 <= count; j += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s + j),
                         _mm_packus_epi16(half(_mm_unpacklo_epi8(p, zero)), half(_mm_unpackhi_epi8(p, zero))));
    }
#endif
    for (; j < count; ++j) s[j] = Tint(s[j], rgba);
}

#if defined(__SSE2__)
// Four pixels ps over d (as Blend); four clear ones leave d, four opaque ones replace it.
inline void BlendFour(__m128i ps, uint32_t* d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
    auto half = [&](__m128i source, __m128i target) {
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xff), 0xff);
        alpha = _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7));
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(source, alpha),
                                            _mm_mullo_epi16(target, _mm_sub_epi16(full, alpha))), 8);
    };
    const __m128i alpha = _mm_and_si128(ps, alphas);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) return;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphas)) == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), ps);
        return;
    }
    const __m128i pd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i lo = half(_mm_unpacklo_epi8(ps, zero), _mm_unpacklo_epi8(pd, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(ps, zero), _mm_unpackhi_epi8(pd, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
}
#endif

// s over d. Four pixels at a time where SSE2 is there.
void BlendRows(const uint32_t* s, uint32_t* d, int count) {
    int j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= count; j += 4) BlendFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j)), d + j);
#endif
    for (; j < count; ++j) d[j] = Blend(s[j], d[j]);
}

// A pixel's channels spread to 16 bits apiece in one 64-bit word (blue, red, green, alpha from the low end), so
// that one multiply weighs all four; a weight of at most 256 keeps each product within its 16 bits.
inline uint64_t Spread(uint32_t p) { return (p & 0xff00ffull) | (static_cast<uint64_t>(p & 0xff00ff00u) << 24); }

// The smooth sample at (u, v) of a bordered picture (16.16, pixel centres at whole numbers): the two pixels of
// each row mixed by 8 bits of u's fraction, then the two rows by 8 bits of v's, each step truncated.
inline uint32_t SampleAt(const uint32_t* pixels, int pitch, int64_t u, int64_t v) {
    constexpr uint64_t lanes = 0x00ff00ff00ff00ffull;
    const uint32_t* p = pixels + static_cast<ptrdiff_t>(v >> 16) * pitch + (u >> 16);
    const uint32_t p00 = p[0], p01 = p[1], p10 = p[pitch], p11 = p[pitch + 1];
    if ((p00 | p01 | p10 | p11) == 0) return 0;
    const uint32_t fu = static_cast<uint32_t>(u >> 8) & 0xffu, fv = static_cast<uint32_t>(v >> 8) & 0xffu;
    const uint64_t upper = ((Spread(p00) * (256 - fu) + Spread(p01) * fu) >> 8) & lanes;
    const uint64_t lower = ((Spread(p10) * (256 - fu) + Spread(p11) * fu) >> 8) & lanes;
    const uint64_t mixed = ((upper * (256 - fv) + lower * fv) >> 8) & lanes;
    return static_cast<uint32_t>(mixed & 0xff00ffu) | static_cast<uint32_t>((mixed >> 24) & 0xff00ff00u);
}

// Where screen pixel i of count samples a source of `length` pixels: the two source pixels and the second's
// weight (0..128). Smooth: SDL's linear stretch (16.16 fixed point, pixel centres, the ends clamped); else its
// nearest stretch (the source pixel under the screen pixel's centre). SDL steps from the first pixel, and its steps
// fall short by up to count * (count / length) / 65536 screen pixels at the far end: past half a pixel (a picture
// enlarged many times over, or far larger than the screen) each position is worked out from its pixel's centre.
struct Sampling {
    int64_t start = 0, step = 0;
    int length = 0, count = 1;
    bool smooth = true;
    bool exact = false;

    Sampling(int sourceLength, int countValue, bool smoothValue)
        : length(sourceLength), count(countValue), smooth(smoothValue) {
        step = (static_cast<int64_t>(sourceLength) << 16) / count;
        start = smooth ? (int64_t{1} << 15) * sourceLength / count - (int64_t{1} << 15) : step / 2;
        exact = static_cast<int64_t>(count) * count >= (int64_t{1} << 15) * sourceLength;
    }
    int64_t Position(int i) const {
        if (!exact) return start + step * i;
        const int64_t centre = ((2 * static_cast<int64_t>(i) + 1) * length << 15) / count;
        return smooth ? centre - (int64_t{1} << 15) : centre;
    }
    void At(int i, int& first, int& second, uint32_t& weight) const {
        const int64_t position = Position(i);
        weight = 0;
        if (!smooth) {
            first = second = std::min(static_cast<int>(position >> 16), length - 1);
            return;
        }
        if (position < 0) {
            first = second = 0;
            return;
        }
        const int index = static_cast<int>(position >> 16);
        if (index > length - 2) {
            first = second = length - 1;
            return;
        }
        first = index;
        second = index + 1;
        weight = static_cast<uint32_t>(position >> 9) & 127u;
    }
};

}  // namespace

void SpanScaler::SampledRows(const Source& source, const Box& dst, const Style& style, int y, int& first,
                             int& second) {
    const int h = dst.bottom - dst.top, i = y - dst.top;
    uint32_t weight = 0;
    Sampling(source.height, h, style.smooth).At(style.flipY ? h - 1 - i : i, first, second, weight);
    if (weight == 0) second = first;
    first += source.y;
    second += source.y;
}

void SpanScaler::BlendRow(const uint32_t* s, uint32_t* d, int count) { BlendRows(s, d, count); }

void SpanScaler::BlendTurnedRow(const uint32_t* pixels, int pitch, int64_t u, int64_t v, int64_t du, int64_t dv,
                                int count, uint32_t* d) {
    int x = 0;
#if defined(__SSE2__)
    // Four samples at a time, two to a register: each pixel's four channels in 16-bit lanes, the same sums and
    // truncations as SampleAt.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256), low = _mm_set1_epi32(0xff);
    // Two samples' weights (bits 8..15 of their positions), each in the four lanes of its pixel.
    auto weights = [&](int64_t a, int64_t b) {
        const __m128i f = _mm_and_si128(_mm_srli_epi32(_mm_set_epi32(0, 0, static_cast<int>(b), static_cast<int>(a)), 8), low);
        const __m128i pair = _mm_unpacklo_epi32(f, f);
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pair, 0), 0);
    };
    auto two = [&](const uint32_t* pa, const uint32_t* pb, __m128i fu, __m128i fv) {
        // Left pixels of both samples in the low half, right ones in the high half; the same for the row below.
        const __m128i top = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb)));
        const __m128i bottom = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa + pitch)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb + pitch)));
        const __m128i gu = _mm_sub_epi16(full, fu), gv = _mm_sub_epi16(full, fv);
        const __m128i upper = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), gu),
                                                           _mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), fu)), 8);
        const __m128i lower = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), gu),
                                                           _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), fu)), 8);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, gv), _mm_mullo_epi16(lower, fv)), 8);
    };
    auto at = [&](int64_t pu, int64_t pv) { return pixels + static_cast<ptrdiff_t>(pv >> 16) * pitch + (pu >> 16); };
    for (; x + 4 <= count; x += 4) {
        const int64_t u1 = u + du, u2 = u1 + du, u3 = u2 + du;
        const int64_t v1 = v + dv, v2 = v1 + dv, v3 = v2 + dv;
        const __m128i lo = two(at(u, v), at(u1, v1), weights(u, u1), weights(v, v1));
        const __m128i hi = two(at(u2, v2), at(u3, v3), weights(u2, u3), weights(v2, v3));
        BlendFour(_mm_packus_epi16(lo, hi), d + x);
        u = u3 + du;
        v = v3 + dv;
    }
#endif
    for (; x < count; ++x, u += du, v += dv) d[x] = Blend(SampleAt(pixels, pitch, u, v), d[x]);
}

void SpanScaler::InterpolateRow(const Source& source, int row, uint32_t* out, int count) const {
    const uint32_t* line = source.pixels + static_cast<ptrdiff_t>(row) * source.pitch;
    const int32_t* first = firstColumn.data();
    const int32_t* second = secondColumn.data();
    int j = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(128);
    const auto* weights = reinterpret_cast<const __m128i*>(channelWeights.data());
    for (; j + 4 <= count; j += 4) {
        __m128i pa, pb;
        if (pairedGroups[static_cast<size_t>(j / 4)]) {
            // Each column's two pixels side by side in the row: read as one pair (a right pixel of no weight is
            // read all the same, inside the region).
            auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + first[j + k])); };
            const __m128i front = _mm_unpacklo_epi32(pair(0), pair(1)), back = _mm_unpacklo_epi32(pair(2), pair(3));
            pa = _mm_unpacklo_epi64(front, back);
            pb = _mm_unpackhi_epi64(front, back);
        } else {
            pa = _mm_set_epi32(static_cast<int>(line[first[j + 3]]), static_cast<int>(line[first[j + 2]]),
                               static_cast<int>(line[first[j + 1]]), static_cast<int>(line[first[j]]));
            pb = _mm_set_epi32(static_cast<int>(line[second[j + 3]]), static_cast<int>(line[second[j + 2]]),
                               static_cast<int>(line[second[j + 1]]), static_cast<int>(line[second[j]]));
        }
        const __m128i wlo = _mm_loadu_si128(weights + j / 2), whi = _mm_loadu_si128(weights + j / 2 + 1);
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), _mm_sub_epi16(whole, wlo)),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wlo)), 7);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), _mm_sub_epi16(whole, whi)),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), whi)), 7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; j < count; ++j) out[j] = Mix(line[first[j]], line[second[j]], columnWeight[j]);
}

void SpanScaler::Draw(const Source& source, const Box& dst, const Box& clip, const Style& style, const Target& target) {
    Run(source, dst, clip, style, target, true);
}

void SpanScaler::Write(const Source& source, const Box& dst, const Box& clip, const Style& style, const Target& target) {
    Run(source, dst, clip, style, target, false);
}

void SpanScaler::Run(const Source& source, const Box& dst, const Box& clip, const Style& style, const Target& target,
                     bool blend) {
    const int w = dst.right - dst.left, h = dst.bottom - dst.top;
    if (w <= 0 || h <= 0 || source.width <= 0 || source.height <= 0) return;
    const int left = std::max(dst.left, clip.left), right = std::min(dst.right, clip.right);
    const int top = std::max(dst.top, clip.top), bottom = std::min(dst.bottom, clip.bottom);
    if (right <= left || bottom <= top) return;
    const int count = right - left;
    const auto size = static_cast<size_t>(count);
    if (firstColumn.size() < size) {
        firstColumn.resize(size);
        secondColumn.resize(size);
        columnWeight.resize(size);
        channelWeights.resize(size * 4);
        pairedGroups.resize(size / 4 + 1);
        upper.resize(size);
        lower.resize(size);
        mixed.resize(size);
    }
    const Sampling across(source.width, w, style.smooth), down(source.height, h, style.smooth);
    for (int j = 0; j < count; ++j) {
        const int i = left + j - dst.left;
        int a = 0, b = 0;
        across.At(style.flipX ? w - 1 - i : i, a, b, columnWeight[j]);
        firstColumn[j] = source.x + a;
        secondColumn[j] = source.x + b;
        std::fill_n(channelWeights.begin() + static_cast<ptrdiff_t>(j) * 4, 4, static_cast<uint16_t>(columnWeight[j]));
    }
    // Groups of four columns whose right pixels each lie just right of their left ones (or weigh nothing) inside
    // the region: their pixels can be read as pairs.
    for (int g = 0; g * 4 + 4 <= count; ++g) {
        bool paired = true;
        for (int j = g * 4; j < g * 4 + 4 && paired; ++j) {
            paired = (secondColumn[j] == firstColumn[j] + 1 || columnWeight[j] == 0) &&
                     firstColumn[j] + 1 < source.x + source.width;
        }
        pairedGroups[static_cast<size_t>(g)] = paired;
    }
    const uint32_t tint = style.rgba;
    // The tint is applied to the source rows once they are interpolated across (the mix of tinted pixels is the
    // tinted mix, up to rounding).
    const bool tinted = tint != 0xffffffffu;
    const bool straight = !blend || (style.opaque && (tint & 0xffu) == 0xffu);  // written, not blended
    // The source rows interpolated across, two at a time: consecutive screen rows mostly share them.
    uint32_t* rows[2] = {upper.data(), lower.data()};
    int rowOf[2] = {-1, -1};
    auto fetch = [&](int row, int keep) {
        if (rowOf[0] == row) return rows[0];
        if (rowOf[1] == row) return rows[1];
        const int slot = rowOf[0] == keep ? 1 : 0;
        InterpolateRow(source, row, rows[slot], count);
        if (tinted) TintRow(rows[slot], count, tint);
        rowOf[slot] = row;
        return rows[slot];
    };
    for (int y = top; y < bottom; ++y) {
        const int i = y - dst.top;
        int a = 0, b = 0;
        uint32_t weight = 0;
        down.At(style.flipY ? h - 1 - i : i, a, b, weight);
        a += source.y;
        b += source.y;
        uint32_t* out = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + left;
        const uint32_t* first = fetch(a, weight ? b : -1);
        const uint32_t* line = first;
        if (weight) {
            const uint32_t* second = fetch(b, a);
            MixRows(first, second, weight, straight ? out : mixed.data(), count);
            if (straight) continue;
            line = mixed.data();
        } else if (straight) {
            std::memcpy(out, line, size * 4);
            continue;
        }
        BlendRows(line, out, count);
    }
}

}  // namespace engine
