#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Scales a region of an ARGB8888 picture onto a rectangle of whole pixels of an ARGB8888 screen, tinted and
// blended straight into it, row by row and only inside a clip rectangle: the software renderer's scaled copy
// (SDL's smooth or nearest stretch, its colour and alpha modulation and alpha blending) in one pass, without a
// temporary picture of the whole copy. Smooth scaling samples where SDL's linear stretch does (pixel centres, 7 bits
// of weight, edges clamped) and interpolates each source row across once, however many screen rows use it.
// Keeps its row buffers between draws (no allocation once they have grown to the screen's width).
class SpanScaler {
public:
    struct Source {
        const uint32_t* pixels = nullptr;  // the picture's top-left pixel
        int pitch = 0;                     // pixels from one row to the next
        int x = 0, y = 0, width = 0, height = 0;  // the region drawn
    };
    struct Target {
        uint32_t* pixels = nullptr;
        int pitch = 0;  // pixels from one row to the next
    };
    // Whole pixels of the target, right and bottom edges excluded.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    struct Style {
        bool flipX = false, flipY = false;
        bool smooth = true;
        uint32_t rgba = 0xffffffffu;  // tint: red, green, blue, alpha from the high byte down
        bool opaque = false;           // every pixel of the region fully opaque
    };

    // count pixels of s over d by their alpha (as Draw blends).
    static void BlendRow(const uint32_t* s, uint32_t* d, int count);

    // A turned picture's row: count samples of a picture with a clear border (pitch pixels a row), taken smoothly
    // at positions (u, v) in 16.16 fixed point (pixel centres at whole numbers) stepped by (du, dv) from one screen
    // pixel to the next, blended over d as BlendRow blends. Every sample's four pixels lie in the picture.
    static void BlendTurnedRow(const uint32_t* pixels, int pitch, int64_t u, int64_t v, int64_t du, int64_t dv,
                               int count, uint32_t* d);

    // The source rows (of the picture) that row y of dst samples: first and second, the same row when one.
    static void SampledRows(const Source& source, const Box& dst, const Style& style, int y, int& first, int& second);

    // The region stretched over dst (flipped as asked), drawn where dst meets clip.
    void Draw(const Source& source, const Box& dst, const Box& clip, const Style& style, const Target& target);
    // The same pixels written into the target where dst meets clip, not blended: a copy of the scaled, tinted
    // region. Blending that copy onto a screen row by row (BlendRow, or copying it when style.opaque and the tint's
    // alpha is whole) gives exactly what Draw gives.
    void Write(const Source& source, const Box& dst, const Box& clip, const Style& style, const Target& target);

private:
    void Run(const Source& source, const Box& dst, const Box& clip, const Style& style, const Target& target,
             bool blend);
    void InterpolateRow(const Source& source, int row, uint32_t* out, int count) const;

    std::vector<int32_t> firstColumn;   // per visible screen column: the left source pixel
    std::vector<int32_t> secondColumn;  // and the right one
    std::vector<uint32_t> columnWeight;  // the right one's weight, 0..128
    std::vector<uint16_t> channelWeights;  // the same for each of its four channels
    std::vector<uint8_t> pairedGroups;     // per four visible columns: their two pixels read as pairs
    std::vector<uint32_t> upper, lower;  // source rows interpolated across, for the visible columns
    std::vector<uint32_t> mixed;         // a screen row before tint and blending
};

}  // namespace engine
