#pragma once
#include "engine/Color.h"
#include "engine/DrawVertex.h"
#include "engine/PreparedCopies.h"
#include "engine/Rect.h"
#include "engine/ScaledDraws.h"
#include "engine/SpanScaler.h"
#include "engine/Vector2.h"

struct SDL_FRect;
struct SDL_Rect;

namespace engine {

class FrameTarget;
class Texture;

// The fast way of drawing pictures on the software screen (a surface in main memory): upright copies scaled,
// tinted or flipped are blended from prepared copies (or scaled straight into the screen), large pictures scaled
// straight into it, turned copies sampled from their prepared copy, wedges of a radial fill cut from theirs. Each
// operation returns false when the picture is to be drawn the plain way (by SDL's renderer) instead. Rectangles
// and points are in SDL's frame (origin top-left, y down) in screen pixels; bounds: the visible part (the clip).
class SoftwareDrawer {
public:
    explicit SoftwareDrawer(FrameTarget& target) : target(target), copies(target, scaler), scaled(target, scaler) {}
    SoftwareDrawer(const SoftwareDrawer&) = delete;
    SoftwareDrawer& operator=(const SoftwareDrawer&) = delete;

    // Whether the fast way draws now: not asked to draw plainly, a screen in main memory, drawn at its own scale.
    bool On() const;
    // Every copy handed to the renderer as it comes (the plain way) or not. Drops the prepared copies.
    void SetPlain(bool plain);
    bool Plain() const { return plainDrawing; }
    PreparedCopies& Copies() { return copies; }
    const PreparedCopies& Copies() const { return copies; }

    // An upright copy from its prepared copy (dst not yet on whole pixels); false when it is to be drawn the plain
    // way (too large, nothing to prepare, no pixels to prepare it from).
    bool Upright(Texture& texture, const SDL_Rect& source, const SDL_FRect& dst, int flip, Color color,
                 const SDL_FRect& bounds);
    // An upright, unflipped copy enlarged to far more than the screen as prepared tiles (each the same whichever
    // part of the picture the screen shows, so a scrolling view keeps them).
    bool Tiled(Texture& texture, const SDL_Rect& source, const SDL_FRect& dst, Color color, const SDL_FRect& bounds);
    // An upright copy scaled straight into the screen from its picture's pixels (the cost of the pixels seen,
    // whatever the scale, and no copy to make or keep); held until the next draw is known (ScaledDraws).
    bool Scaled(Texture& texture, const SDL_Rect& source, const SDL_FRect& dst, int flip, Color color,
                const SDL_FRect& bounds);
    // A turned copy (corners: the region's bottom-left, bottom-right, top-right, top-left) from the pixels of its
    // upright prepared copy, sampled smoothly and blended straight into the screen.
    bool Turned(Texture& texture, const SDL_Rect& source, const double xs[4], const double ys[4], Color color,
                const SDL_FRect& bounds);
    // A fan of triangles around vertices[0] cutting a wedge out of an upright quad (corners in screen pixels,
    // bottom-left origin, as the drawing operations take them): the quad's prepared copy blended inside the wedge.
    bool Wedge(Texture& texture, const Rect& source, const Vector2 corners[4], const DrawVertex* vertices, int count,
               Color color, const SDL_FRect& bounds);
    // The held scaled draw lands: before anything else draws.
    void Flush() { scaled.Flush(); }

private:
    FrameTarget& target;
    SpanScaler scaler;
    PreparedCopies copies;
    ScaledDraws scaled;
    bool plainDrawing = false;
};

}  // namespace engine
