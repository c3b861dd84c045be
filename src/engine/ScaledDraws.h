#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/SpanScaler.h"

namespace engine {

class FrameTarget;

// Upright pictures scaled straight into the software screen, each held until the next draw is known: when that is
// a scaled draw too whose opaque rows reach across the held one's visible columns, the held one leaves those rows
// out (they are drawn over in full). The world's large layers, one over another, so cost about one screen.
class ScaledDraws {
public:
    struct Draw {
        SpanScaler::Source source;
        SpanScaler::Box to, clip;
        SpanScaler::Style style;
        uint64_t serial = 0;
        uint32_t version = 0;
    };

    ScaledDraws(const FrameTarget& target, SpanScaler& scaler) : target(target), scaler(scaler) {}
    ScaledDraws(const ScaledDraws&) = delete;
    ScaledDraws& operator=(const ScaledDraws&) = delete;

    // Draws the held one (leaving out the rows next hides) and holds next.
    void Hold(const Draw& next);
    // Draws the held draw, if any, whole: before anything else draws.
    void Flush();

private:
    // Of a picture's region (at a version): the longest run of rows whose every pixel is opaque, [first, last) as
    // picture rows.
    struct OpaqueBand {
        uint64_t serial = 0;
        uint32_t version = 0;
        int x = 0, y = 0, width = 0, height = 0;
        int first = 0, last = 0;
    };
    void DrawRows(const Draw& draw, int hiddenFrom, int hiddenTo);
    // The screen rows [from, to) that draw covers with opaque pixels in every column of [left, right) (from == to:
    // none).
    void OpaqueRows(const Draw& draw, int left, int right, int& from, int& to);

    const FrameTarget& target;
    SpanScaler& scaler;
    Draw held;
    bool holding = false;
    std::vector<OpaqueBand> opaqueBands;  // the pictures' bands found so far (a few: the large scaled ones)
    size_t nextOpaqueBand = 0;            // the entry a new band replaces once the list is full
};

}  // namespace engine
