/*
 * Draws scaled pictures one call late, so that rows about to be covered can be skipped. Hold asks
 * OpaqueRows which screen rows the incoming draw fills, has DrawRows paint the held draw without
 * them, then holds the incoming one; Flush paints the last one whole. Anything else drawn to the
 * screen has to come after a Flush, or the held picture would land over it. Opaque bands are
 * remembered per picture region to save repeated pixel scans.
 */
#include "engine/ScaledDraws.h"

#include <SDL.h>

#include <algorithm>

#include "engine/FrameTarget.h"

namespace engine {

void ScaledDraws::Hold(const Draw& next) {
    if (holding) {
        const int left = std::max(held.to.left, held.clip.left);
        const int right = std::min(held.to.right, held.clip.right);
        int from = 0, to = 0;
        OpaqueRows(next, left, right, from, to);
        DrawRows(held, from, to);
    }
    held = next;
    holding = true;
}

void ScaledDraws::Flush() {
    if (!holding) return;
    holding = false;
    DrawRows(held, 0, 0);
}

void ScaledDraws::DrawRows(const Draw& draw, int hiddenFrom, int hiddenTo) {
    SDL_RenderFlush(target.Renderer());  // what the renderer still holds lands first
    SDL_Surface* screen = target.Surface();
    const SpanScaler::Target into{static_cast<uint32_t*>(screen->pixels), screen->pitch / 4};
    if (hiddenTo <= hiddenFrom) {
        scaler.Draw(draw.source, draw.to, draw.clip, draw.style, into);
        return;
    }
    // Only the clip is split; the destination box stays whole, so the scale is the same in both
    // parts. With a clip of rows 0 to 600 and rows 200 to 500 hidden, 0 to 200 and 500 to 600 are
    // painted.
    SpanScaler::Box above = draw.clip, below = draw.clip;
    above.bottom = std::min(above.bottom, hiddenFrom);
    below.top = std::max(below.top, hiddenTo);
    scaler.Draw(draw.source, draw.to, above, draw.style, into);
    scaler.Draw(draw.source, draw.to, below, draw.style, into);
}

void ScaledDraws::OpaqueRows(const Draw& draw, int left, int right, int& from, int& to) {
    from = to = 0;
    const SpanScaler::Source& s = draw.source;
    const int top = std::max(draw.to.top, draw.clip.top), bottom = std::min(draw.to.bottom, draw.clip.bottom);
    if ((draw.style.rgba & 0xffu) != 0xffu || bottom <= top || std::max(draw.to.left, draw.clip.left) > left ||
        std::min(draw.to.right, draw.clip.right) < right) {
        return;
    }
    OpaqueBand* band = nullptr;
    for (OpaqueBand& b : opaqueBands) {
        if (b.serial == draw.serial && b.version == draw.version && b.x == s.x && b.y == s.y && b.width == s.width &&
            b.height == s.height) {
            band = &b;
            break;
        }
    }
    if (!band) {
        // Found once per picture region: the rows scanned until their first pixel that is not opaque.
        constexpr size_t bandsKept = 16;
        if (opaqueBands.capacity() < bandsKept) opaqueBands.reserve(bandsKept);
        OpaqueBand found{draw.serial, draw.version, s.x, s.y, s.width, s.height, 0, 0};
        int runStart = -1;
        // The extra pass at row == height counts as not opaque and so closes a run that reaches
        // the last row. With height 5 and rows 1 to 4 opaque, pass 5 records s.y + 1 to s.y + 5.
        // Of equally long runs the first stays.
        for (int row = 0; row <= s.height; ++row) {
            bool opaque = row < s.height;
            const uint32_t* line = s.pixels + static_cast<ptrdiff_t>(s.y + row) * s.pitch + s.x;
            for (int column = 0; opaque && column < s.width; ++column) opaque = (line[column] >> 24) == 0xffu;
            if (opaque && runStart < 0) runStart = row;
            if (!opaque && runStart >= 0) {
                if (row - runStart > found.last - found.first) {
                    found.first = s.y + runStart;
                    found.last = s.y + row;
                }
                runStart = -1;
            }
        }
        if (opaqueBands.size() < bandsKept) {
            opaqueBands.push_back(found);
            band = &opaqueBands.back();
        } else {
            band = &opaqueBands[nextOpaqueBand];
            *band = found;
            nextOpaqueBand = (nextOpaqueBand + 1) % bandsKept;
        }
    }
    // A region without an opaque row is remembered too, as an empty band, and ends here without a
    // new scan.
    if (band->last <= band->first) return;
    // The screen rows whose samples all lie in the band: one run, the sampling going one way down the screen.
    for (int y = top; y < bottom; ++y) {
        int first = 0, second = 0;
        SpanScaler::SampledRows(s, draw.to, draw.style, y, first, second);
        // Both sampled rows must lie in the band, whichever is larger: with band [10, 20), rows 19
        // and 20 fail because 20 is past its end.
        const bool covered = std::min(first, second) >= band->first && std::max(first, second) < band->last;
        if (covered && from == to) from = y;
        if (covered) to = y + 1;
        if (!covered && to > from) break;
    }
}

}  // namespace engine
