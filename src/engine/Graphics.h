#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/ScreenVeil.h"
#include "engine/SpanScaler.h"
#include "engine/Texture.h"
#include "engine/Vector2.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

// Draws the frame into the screen: an image of the device's screen size in pixels (the render resolution,
// engine::Device::ScreenWidth/Height). Two back ends with the same results:
// - headless: SDL's software renderer on an SDL_Surface in main memory; no display, no GPU, no SDL video;
// - window: the window's renderer (GPU when available, vsync when available) drawing into a texture of the
//   screen's size, which Window shows letterboxed; without a GPU, the headless way into a surface in main memory
//   whose pixels each frame are copied (scaled, letterboxed) into the window's own surface.
// Quality levels: 2 draws at the full render resolution with smooth filtering, 1 at 0.75 of it (scaled up to
// the screen, smooth), 0 at 0.5 with nearest-pixel filtering, the cheapest.
//
// Every coordinate given to the drawing operations is in screen pixels with the origin at the bottom-left,
// y up (the Input convention). Main thread only.
class Graphics {
public:
    // A vertex of DrawTriangles: screen position, and texture coordinates 0..1 from the texture's top-left.
    struct Vertex {
        Vector2 position;
        Vector2 uv;
    };

    static std::unique_ptr<Graphics> CreateHeadless(int width, int height);
    // Null, with error set, when the window has no usable renderer. software: SDL's software renderer into a
    // surface shown in the window's surface (no GPU to draw on); else the accelerated renderer, or that software
    // one when there is none. With software the window may still be on its way (null): frames are drawn as ever
    // and shown once AttachWindow has handed it over.
    static std::unique_ptr<Graphics> CreateForWindow(SDL_Window* window, int width, int height, bool vsync,
                                                     bool software, std::string& error);
    // The window that software graphics made without one show their frames in.
    void AttachWindow(SDL_Window* shownIn) { window = shownIn; }
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics();

    // The application's graphics (screenshots read it); null when nothing draws.
    static Graphics* Current();
    static void SetCurrent(Graphics* graphics);
    // Whether the renderer of that id still exists (textures made for a destroyed renderer are gone with it).
    static bool IsLiveRenderer(uint64_t rendererId);

    int Width() const { return width; }
    int Height() const { return height; }
    // A new render resolution (Device::OnResolutionChanged). The screen's pixels are cleared.
    void Resize(int newWidth, int newHeight);

    int QualityLevel() const { return quality; }
    void SetQualityLevel(int level);  // clamped to 0..2
    static float RenderScaleOf(int level);
    float RenderScale() const { return RenderScaleOf(quality); }
    bool SmoothFiltering() const { return quality > 0; }

    bool IsHeadless() const { return window == nullptr; }

    // Hands these pictures to the renderer now, those it does not hold yet decoded side by side on a few threads:
    // for pictures about to be shown (the skater's poses when a run starts), whose first draw would otherwise decode
    // them in the middle of the ride. Does nothing while no renderer exists (headless before its first drawn frame).
    void Preload(const std::vector<Texture*>& textures);

    // How the software renderer draws (the headless screen). The fast way (the default) draws an upright copy
    // that is scaled, tinted, faded or flipped in two steps: the picture at its whole-pixel size on the screen
    // with its tint (a prepared copy), then that copy blended onto the screen pixel for pixel. A prepared copy
    // drawn twice within a few frames (or twice in one) is kept (until no frame has drawn it for a few frames), so a
    // steady screen only blends whole pixels; one drawn once is scaled straight into the screen by the same rows, so
    // the pixels are the same whether it was kept or not. The plain way hands every
    // copy to the renderer as it comes. Both ways give the same pixels up to rounding; the GPU renderer always
    // draws the plain way.
    void SetPlainDrawing(bool plain);
    bool PlainDrawing() const { return plainDrawing; }
    // Prepared copies held now, and their bytes.
    size_t PreparedCopies() const { return prepared.size(); }
    size_t PreparedBytes() const { return preparedBytes; }
    // The most bytes of prepared copies kept at once (48 MiB by default); copies beyond it are drawn in two steps
    // every frame. A lower limit drops the kept copies.
    void SetPreparedLimit(size_t bytes);
    size_t PreparedLimit() const { return preparedLimit; }
    bool HasVsync() const { return vsync; }

    // A frame: BeginFrame clears the screen, the draw calls follow, EndFrame finishes the screen's pixels.
    void BeginFrame(Color clearColor);
    void EndFrame();
    bool InFrame() const { return inFrame; }

    // Drawing on demand (headless): a frame is drawn only when its pixels will be read. Whoever reads this
    // frame's pixels (a screenshot) asks for it before drawing time; the request lasts until the next frame is
    // drawn or skipped.
    void RequestFrame() { frameRequested = true; }
    bool FrameRequested() const { return frameRequested; }
    // The renderer skipped this frame. Should its pixels be read all the same, ReadPixels draws it late through
    // the drawer set by the renderer. Drawing a frame (BeginFrame) ends the skip and the request.
    void SkipFrame();
    void SetSkippedFrameDrawer(std::function<void()> drawer) { drawSkippedFrame = std::move(drawer); }
    bool FrameSkipped() const { return skipped; }
    // Frames skipped since the graphics were made.
    int64_t SkippedFrames() const { return skippedFrames; }
    int DrawCalls() const { return drawCalls; }

    // A region of a texture (pixels, origin top-left) onto a quad. corners: where the region's bottom-left,
    // bottom-right, top-right and top-left corners land. Mirrored and rotated quads are fine.
    void DrawQuad(Texture& texture, const Rect& sourcePixels, const Vector2 corners[4], Color color);
    void DrawSolidQuad(const Vector2 corners[4], Color color);
    // Triangles (3 vertices each) textured from texture, or solid when texture is null.
    void DrawTriangles(Texture* texture, const Vertex* vertices, int count, Color color);
    // Triangles of a fan around vertices[0] (each triangle starts with it; the outer vertices follow one another)
    // that cut a wedge out of an upright quad: the region source of texture on corners, as DrawQuad takes them.
    // Drawn as DrawTriangles draws them; the software renderer's fast way blends the quad's prepared copy inside
    // the wedge instead.
    void DrawFan(Texture& texture, const Rect& source, const Vector2 corners[4], const Vertex* vertices, int count,
                 Color color);
    // Later draws are cut to the rectangle (screen pixels, bottom-left origin); null: no clipping.
    void SetClip(const Rect* screenRect);

    // The screen's pixels in a rectangle given from the bottom-left corner, clamped to the screen, as RGB.
    // Call after the frame has been drawn (EndFrame; an end-of-frame routine is the place).
    Bitmap ReadPixels(int x, int y, int rectWidth, int rectHeight);

    // Window: shows the screen letterboxed in the window and presents it.
    void PresentToWindow();
    // Window drawn into a surface in main memory: makes the window's own surface now and shows it black, so that
    // the first present only copies (the shared memory with the display is then in place on both sides).
    void PrepareWindowSurface();
    // Where the screen appears in the window's drawable, in drawable pixels.
    struct Viewport {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Viewport WindowViewport() const;
    // The window's drawable area in pixels (0 x 0 headless).
    void DrawableSize(int& drawableWidth, int& drawableHeight) const;

    SDL_Renderer* Renderer() const { return renderer; }
    uint64_t RendererId() const { return rendererId; }

private:
    Graphics() = default;
    // fillAside: the screen's pixels are made resident by a helper thread (WaitForScreen before touching them).
    bool CreateHeadlessRenderer(bool fillAside = false);
    void WaitForScreen();
    void FreeScreen();
    SDL_Surface* WindowSurface();
    void PresentSurface();
    bool EnsureRenderer();
    bool CreateTargets();
    void DestroyTargets();
    void ApplyFrameTarget();
    SDL_Texture* Prepare(Texture& texture, Color color);
    void DrawQuadAsTriangles(Texture& texture, const Rect& source, const Vector2 corners[4], Color color);
    // The visible part of an upright copy along one axis (SDL's frame), in drawing order: whole source pixels
    // inside [visibleFrom, visibleTo] and the partly visible pixels at its ends. Returns how many (0: none).
    struct Span {
        int sourceStart;
        int sourceLength;
        float start;
        float length;
    };
    static int VisibleSpans(int sourceStart, int sourceLength, float start, float length, float visibleFrom,
                            float visibleTo, bool flipped, Span spans[3]);
    float ToSdlY(float y) const { return static_cast<float>(height) - y; }
    // A prepared copy: which picture, which part of it, at which whole-pixel size, flipped how, tinted how.
    struct PreparedKey {
        uint64_t serial = 0;
        uint32_t version = 0;
        int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
        int width = 0, height = 0;
        int flip = 0;
        uint32_t rgba = 0;
        bool smooth = false;
        bool operator==(const PreparedKey&) const = default;
    };
    struct Prepared {
        PreparedKey key;
        // The copy's pixels with a clear border, rows from the top; after them room for their reach (TurnedReach).
        // None while only seen once.
        std::vector<uint32_t> pixels;
        int64_t lastFrame = 0;        // the frame that last drew (or saw) it
        size_t bytes = 0;
        bool reachKnown = false;      // the reach after the pixels is worked out
        bool uniform = false;         // every pixel of the copy is uniformColour (a stretched flat middle)
        uint32_t uniformColour = 0;
    };
    // Entries of a copy's reach: two for each pair of neighbouring rows of a copy h high inside its border.
    static size_t ReachEntries(int h) { return static_cast<size_t>(h + 1) * 2; }
    // Draws an upright copy (SDL's frame, dst not yet on whole pixels) from its prepared copy; false when the
    // copy is to be drawn the plain way (not prepared yet, too large, nothing to prepare).
    bool DrawPrepared(Texture& texture, const SDL_Rect& source, const SDL_FRect& dst, int flip, Color color,
                      const SDL_FRect& bounds);
    // What tells a prepared copy apart: its picture and version, its part, its size on screen, flip, tint, filter.
    PreparedKey MakePreparedKey(const Texture& texture, const SDL_Rect& src, int w, int h, int flip, Color color) const;
    bool RenderPrepared(SDL_Texture* target, Texture& texture, const PreparedKey& key);
    // Draws an upright, unflipped copy enlarged to far more than the screen as prepared tiles (each the same
    // whichever part of the picture the screen shows, so a scrolling view keeps them); false when it is to be
    // drawn otherwise.
    bool DrawTiled(Texture& texture, const SDL_Rect& source, const SDL_FRect& dst, Color color, const SDL_FRect& bounds);
    // Draws an upright copy scaled straight into the headless screen from its picture's pixels, within bounds
    // (the cost of the pixels seen, whatever the scale, and no copy to make or keep); false when the picture's
    // pixels cannot be read.
    bool DrawScaled(Texture& texture, const SDL_Rect& source, const SDL_FRect& dst, int flip, Color color,
                    const SDL_FRect& bounds);
    // DrawFan's fast way; false when it is to be drawn as triangles.
    bool DrawWedge(Texture& texture, const Rect& source, const Vector2 corners[4], const Vertex* vertices, int count,
                   Color color);
    // A scaled draw is held until the next draw is known: when that is a scaled draw too whose opaque rows reach
    // across the held one's visible columns, the held one leaves those rows out (they are drawn over in full).
    struct ScaledDraw {
        SpanScaler::Source source;
        SpanScaler::Box to, clip;
        SpanScaler::Style style;
        uint64_t serial = 0;
        uint32_t version = 0;
    };
    void HoldScaled(const ScaledDraw& next);
    // Draws the held scaled draw, if any, whole: before anything else draws.
    void FlushScaled();
    void DrawScaledRows(const ScaledDraw& draw, int hiddenFrom, int hiddenTo);
    // The screen rows [from, to) that draw covers with opaque pixels in every column of [left, right) (from == to:
    // none).
    void OpaqueRows(const ScaledDraw& draw, int left, int right, int& from, int& to);
    // Of a picture's region (at a version): the longest run of rows whose every pixel is opaque, [first, last) as
    // picture rows.
    struct OpaqueBand {
        uint64_t serial = 0;
        uint32_t version = 0;
        int x = 0, y = 0, width = 0, height = 0;
        int first = 0, last = 0;
    };
    // Draws a turned copy (corners in SDL's frame: the region's bottom-left, bottom-right, top-right, top-left)
    // from the pixels of its upright prepared copy, sampled smoothly and blended straight into the headless
    // screen within bounds; false when it is to be drawn the plain way.
    bool DrawTurned(Texture& texture, const SDL_Rect& source, const double xs[4], const double ys[4], Color color,
                    const SDL_FRect& bounds);
    // The upright copy's pixels for a turned draw, kept or made for this draw alone; null when they cannot be made.
    // kept: the prepared copy holding them, null when made for this draw alone.
    const uint32_t* TurnedPixels(Texture& texture, const PreparedKey& key, Prepared** kept = nullptr);
    // The kept copy of key with its pixels: kept from an earlier frame, or made now because a frame just before
    // drew it too. Null when this draw is to make its own (the copy is noted as seen this frame).
    Prepared* KeptCopy(Texture& texture, const PreparedKey& key);
    // A copy made for this draw alone (the same pixels as a kept copy's), valid until the next copy is made; null
    // when it cannot be made.
    const uint32_t* CopyForOneDraw(Texture& texture, const PreparedKey& key);
    // The copy's pixels inside a clear border of one pixel ((width + 2) x (height + 2), rows from the top); false
    // when they cannot be made.
    bool MakeCopy(Texture& texture, const PreparedKey& key, uint32_t* bordered);
    // The picture's pixels and the copy's style for the span scaler; false when they cannot be read (not in main
    // memory, or the key's region reaches outside the picture).
    bool ScalerSource(Texture& texture, const PreparedKey& key, SpanScaler::Source& source, SpanScaler::Style& style);
    // A kept copy's reach, worked out on first use: for each pair of neighbouring rows r, r + 1 of the bordered
    // copy, the first and the last column holding a pixel that is not clear (first > last: none).
    const int32_t* TurnedReach(Prepared& copy);
    // The frame's clear, put off until the first draw: done now unless that draw hides the whole screen.
    void ResolveClear(bool hidden);
    // Whether full-screen translucent fills are put off and merged (ScreenVeil): the fast way on the headless screen.
    bool VeilsLater() const;
    ScreenVeil::Target VeilTarget() const;
    // Before a draw inside the box around points (screen pixels, bottom-left origin): the pending fill lands there.
    void RevealVeil(const Vector2* points, int count);
    // Drops the prepared copies no frame drew lately (all: every one).
    void DropPrepared(bool all);
    // A dropped turned copy's pixels kept for a later one, and a buffer of count pixels from those kept.
    void KeepPixels(std::vector<uint32_t> pixels);
    std::vector<uint32_t> PooledPixels(size_t count);

    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;     // headless screen, and a window's without a GPU
    std::unique_ptr<uint32_t[]> screenPixels;  // the surface's pixels when they were filled aside
    std::thread screenFiller;
    SDL_Surface* presentScaled = nullptr;  // the screen scaled to the window, when the window's format differs
    bool presentFailed = false;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screenTarget = nullptr;  // window screen
    SDL_Texture* sceneTarget = nullptr;   // reduced render scale
    int sceneWidth = 0;
    int sceneHeight = 0;
    float targetScaleX = 1.0f;  // target pixels per screen pixel while a frame draws
    float targetScaleY = 1.0f;
    int width = 0;
    int height = 0;
    int quality = 2;
    uint64_t rendererId = 0;
    bool vsync = false;
    bool software = false;  // SDL's software renderer
    bool headlessPending = false;  // headless: the surface and renderer are made on the first draw
    bool inFrame = false;
    bool frameRequested = false;
    bool skipped = false;
    int64_t skippedFrames = 0;
    std::function<void()> drawSkippedFrame;
    int drawCalls = 0;
    bool clipping = false;
    Rect clipBounds;  // in SDL's frame (origin top-left), while clipping
    std::vector<SDL_Vertex> scratch;
    bool plainDrawing = false;
    bool clearPending = false;
    ScreenVeil veil;  // the frame's backdrops put off
    Color pendingClear;
    int64_t frameNumber = 0;  // frames begun
    std::vector<Prepared> prepared;
    size_t preparedBytes = 0;
    size_t preparedLimit = size_t{48} << 20;
    SDL_Texture* scratchCopy = nullptr;  // a copy of a picture whose pixels cannot be read is drawn here
    std::vector<uint32_t> scratchPixels;  // a copy made for one draw alone
    std::vector<std::vector<uint32_t>> pixelPool;  // pixels of dropped turned copies, for the next ones
    int scratchCopyWidth = 0;
    int scratchCopyHeight = 0;
    SpanScaler scaler;
    ScaledDraw heldScaled;
    bool holdingScaled = false;
    std::vector<OpaqueBand> opaqueBands;  // the pictures' bands found so far (a few: the large scaled ones)
    size_t nextOpaqueBand = 0;            // the entry a new band replaces once the list is full
};

}  // namespace engine
