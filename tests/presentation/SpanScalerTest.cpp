#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/SpanScaler.h"

using engine::SpanScaler;

namespace {

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }
uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xffu; }

// A picture of width x height pixels, and a target of as many, both ARGB.
struct Pictures {
    int width, height;
    std::vector<uint32_t> source, target;
    Pictures(int w, int h, uint32_t seed) : width(w), height(h), source(static_cast<size_t>(w) * h), target(source.size()) {
        // Every alpha from clear to opaque, colours all over: nothing the rows could get right by chance.
        for (size_t i = 0; i < source.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t alpha = i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : (seed >> 24);
            source[i] = (alpha << 24) | (seed & 0xffffffu);
            target[i] = 0xff000000u | ((seed >> 8) * 2654435761u & 0xffffffu);
        }
    }
    SpanScaler::Source Whole() const { return {source.data(), width, 0, 0, width, height}; }
    SpanScaler::Target Into(std::vector<uint32_t>& pixels) const { return {pixels.data(), width}; }
};

// The rows, four pixels at a time and their source rows shared between screen rows, give what one pixel at a time
// gives: the picture drawn whole, one column at a time and one row at a time, tinted or not, flipped or not.
TEST(SpanScaler, RowsGiveWhatSinglePixelsGive) {
    const Pictures pictures(37, 23, 7);
    for (uint32_t tint : {0xffffffffu, 0x80c0ff99u, 0xff4020ffu}) {
        for (int flip = 0; flip < 4; ++flip) {
            for (bool smooth : {true, false}) {
                for (bool opaque : {false, true}) {
                    SpanScaler::Style style;
                    style.flipX = (flip & 1) != 0;
                    style.flipY = (flip & 2) != 0;
                    style.smooth = smooth;
                    style.rgba = tint;
                    style.opaque = opaque;
                    std::vector<uint32_t> source = pictures.source;
                    if (opaque) {
                        for (uint32_t& p : source) p |= 0xff000000u;
                    }
                    const SpanScaler::Source from{source.data(), pictures.width, 3, 2, 29, 17};
                    // Enlarged across, squeezed down, past the target's top-left corner.
                    const SpanScaler::Box to{-5, -3, 34, 20};
                    const SpanScaler::Box all{0, 0, pictures.width, pictures.height};
                    SpanScaler scaler;
                    std::vector<uint32_t> whole = pictures.target, columns = pictures.target, rows = pictures.target;
                    scaler.Draw(from, to, all, style, pictures.Into(whole));
                    for (int x = 0; x < pictures.width; ++x) {
                        scaler.Draw(from, to, {x, 0, x + 1, pictures.height}, style, pictures.Into(columns));
                    }
                    for (int y = 0; y < pictures.height; ++y) {
                        scaler.Draw(from, to, {0, y, pictures.width, y + 1}, style, pictures.Into(rows));
                    }
                    SCOPED_TRACE(::testing::Message() << "tint " << std::hex << tint << std::dec << " flip " << flip
                                                      << (smooth ? " smooth" : " nearest")
                                                      << (opaque ? " opaque" : ""));
                    EXPECT_EQ(whole, columns);
                    EXPECT_EQ(whole, rows);
                    EXPECT_NE(whole, pictures.target);
                }
            }
        }
    }
}

// A turned row, four samples at a time, gives what one sample at a time gives, over every kind of target pixel and
// at steps along both axes either way (a picture turned a little, a quarter, mirrored); and the sample's weights are
// the fractions of its position: half way between two pixels is their mean, on a pixel's centre the pixel itself.
TEST(SpanScaler, ATurnedRowGivesWhatSingleSamplesGive) {
    const Pictures pictures(40, 40, 11);
    struct Step {
        int64_t u, v, du, dv;
    };
    const Step steps[] = {{(3 << 16) + 0x4321, (5 << 16) + 0x9876, 60000, 9000},
                          {(30 << 16) + 0x7777, (4 << 16) + 0x2468, -7000, 58000},
                          {(36 << 16) + 0x1357, (36 << 16) + 0xbeef, -65536, -1234},
                          {(2 << 16) + 0xa0a0, (30 << 16) + 0x0c0c, 41000, -30000}};
    for (const Step& step : steps) {
        for (int count : {1, 3, 4, 7, 30}) {
            SCOPED_TRACE(::testing::Message() << "du " << step.du << " dv " << step.dv << " count " << count);
            std::vector<uint32_t> whole = pictures.target, single = pictures.target;
            SpanScaler::BlendTurnedRow(pictures.source.data(), pictures.width, step.u, step.v, step.du, step.dv, count,
                                       whole.data());
            for (int i = 0; i < count; ++i) {
                SpanScaler::BlendTurnedRow(pictures.source.data(), pictures.width, step.u + i * step.du,
                                           step.v + i * step.dv, 0, 0, 1, single.data() + i);
            }
            EXPECT_EQ(whole, single);
            EXPECT_NE(whole, pictures.target);
        }
    }
    // Two rows of black, colour, black (the colour's right neighbour weighs nothing on its centre but is read).
    const uint32_t black = Argb(255, 0, 0, 0), colour = Argb(255, 200, 100, 50);
    const uint32_t stripes[6] = {black, colour, black, black, colour, black};
    uint32_t out[4] = {};
    // Half way across (fraction 0x8000), on the row's centre; then on the colour's centre; four at once.
    const int64_t u[2] = {0x8000, 1 << 16};
    for (int k = 0; k < 2; ++k) {
        SpanScaler::BlendTurnedRow(stripes, 3, u[k], 0, 0, 0, 4, out);
        for (uint32_t pixel : out) EXPECT_EQ(pixel, k == 0 ? Argb(255, 100, 50, 25) : colour);
    }
}

// A picture enlarged many times over changes pixel exactly under the edges of its pixels however far from its first
// one (stepping from the first in 16.16 fixed point would fall short by a screen pixel past the middle).
TEST(SpanScaler, AHugeEnlargementChangesPixelExactlyAtItsEdges) {
    const uint32_t four[4] = {Argb(255, 1, 0, 0), Argb(255, 2, 0, 0), Argb(255, 3, 0, 0), Argb(255, 4, 0, 0)};
    const SpanScaler::Source from{four, 4, 0, 0, 4, 1};
    const SpanScaler::Box to{0, 0, 800, 1};
    SpanScaler::Style style;
    style.smooth = false;
    style.opaque = true;
    std::vector<uint32_t> row(800, 0u);
    SpanScaler scaler;
    scaler.Draw(from, to, to, style, {row.data(), 800});
    for (int x = 0; x < 800; ++x) EXPECT_EQ(Channel(row[x], 16), static_cast<uint32_t>(x / 200 + 1)) << "column " << x;
}

// Flipped is the exact mirror of unflipped, across and down.
TEST(SpanScaler, AFlippedDrawIsTheMirrorOfTheUpright) {
    const Pictures pictures(31, 19, 3);
    const SpanScaler::Source from{pictures.source.data(), pictures.width, 2, 1, 21, 15};
    const SpanScaler::Box to{0, 0, pictures.width, pictures.height};
    SpanScaler scaler;
    SpanScaler::Style style;
    std::vector<uint32_t> clear(pictures.source.size(), 0u);
    std::vector<uint32_t> upright = clear, across = clear, down = clear;
    scaler.Draw(from, to, to, style, pictures.Into(upright));
    style.flipX = true;
    scaler.Draw(from, to, to, style, pictures.Into(across));
    style.flipX = false;
    style.flipY = true;
    scaler.Draw(from, to, to, style, pictures.Into(down));
    for (int y = 0; y < pictures.height; ++y) {
        for (int x = 0; x < pictures.width; ++x) {
            const size_t at = static_cast<size_t>(y) * pictures.width + x;
            ASSERT_EQ(across[at], upright[static_cast<size_t>(y) * pictures.width + pictures.width - 1 - x]) << x << "," << y;
            ASSERT_EQ(down[at], upright[static_cast<size_t>(pictures.height - 1 - y) * pictures.width + x]) << x << "," << y;
        }
    }
}

// SDL's stretches: smooth samples at pixel centres (two pixels to four: the ends clamped, a quarter and three
// quarters between), nearest takes the pixel under the centre. The tint scales each channel by tint / 255; the
// blend mixes by alpha (opaque replaces, clear leaves).
TEST(SpanScaler, SamplesTintsAndBlendsAsTheSoftwareRendererDoes) {
    const uint32_t pair[2] = {Argb(255, 0, 0, 0), Argb(255, 255, 128, 0)};
    const SpanScaler::Source from{pair, 2, 0, 0, 2, 1};
    const SpanScaler::Box to{0, 0, 4, 1};
    SpanScaler scaler;
    SpanScaler::Style style;
    style.opaque = true;
    std::vector<uint32_t> row(4, 0u);
    scaler.Draw(from, to, to, style, {row.data(), 4});
    EXPECT_EQ(Channel(row[0], 16), 0u);
    EXPECT_EQ(Channel(row[1], 16), 63u);  // 255 x 32 / 128, truncated
    EXPECT_EQ(Channel(row[2], 16), 191u);
    EXPECT_EQ(Channel(row[3], 16), 255u);
    EXPECT_EQ(Channel(row[1], 8), 32u);
    style.smooth = false;
    scaler.Draw(from, to, to, style, {row.data(), 4});
    EXPECT_EQ(row, (std::vector<uint32_t>{pair[0], pair[0], pair[1], pair[1]}));

    // Tinted, on a one-row target: white by (128, 255, 0) opaque, then by half alpha over black.
    const uint32_t white = Argb(255, 255, 255, 255);
    const SpanScaler::Source one{&white, 1, 0, 0, 1, 1};
    const SpanScaler::Box pixel{0, 0, 1, 1};
    uint32_t target = Argb(255, 0, 0, 0);
    style.smooth = true;
    style.rgba = 0x80ff00ffu;
    scaler.Draw(one, pixel, pixel, style, {&target, 1});
    EXPECT_EQ(target, Argb(255, 128, 255, 0));
    target = Argb(255, 0, 0, 0);
    style.rgba = 0xffffff80u;
    scaler.Draw(one, pixel, pixel, style, {&target, 1});
    EXPECT_EQ(Channel(target, 16), 128u);
    EXPECT_EQ(Channel(target, 0), 128u);

    // Blending rows: clear, half, opaque, then four more of each kind (the four-at-a-time form).
    std::vector<uint32_t> s = {Argb(0, 255, 255, 255), Argb(128, 255, 255, 255), Argb(255, 10, 20, 30)};
    for (int i = 0; i < 12; ++i) s.push_back(s[static_cast<size_t>(i / 4)]);
    std::vector<uint32_t> d(s.size(), Argb(255, 100, 0, 200));
    SpanScaler::BlendRow(s.data(), d.data(), static_cast<int>(s.size()));
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t kind = i < 3 ? i : (i - 3) / 4;
        SCOPED_TRACE(i);
        if (kind == 0) {
            EXPECT_EQ(d[i], Argb(255, 100, 0, 200));
        }
        if (kind == 1) {
            EXPECT_EQ(Channel(d[i], 16), 178u);  // (255 x 129 + 100 x 127) / 256
            EXPECT_EQ(Channel(d[i], 8), 128u);
            EXPECT_EQ(Channel(d[i], 0), 227u);
        }
        if (kind == 2) {
            EXPECT_EQ(d[i], s[2]);
        }
    }
}

}  // namespace
