#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Color.h"
#include "engine/DrawVertex.h"
#include "engine/FrameTarget.h"
#include "engine/Rect.h"
#include "engine/ScreenVeil.h"
#include "engine/SoftwareDrawer.h"
#include "engine/SurfacePresenter.h"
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
// the screen, smooth), 0 at 0.5 with nearest-pixel filtering, the cheapest. The reduced scales are the GPU's: the
// software renderer draws at the full render resolution at every level (a smaller scene scaled up costs it more
// than the pixels it leaves out), with the level's filtering.
//
// Every coordinate given to the drawing operations is in screen pixels with the origin at the bottom-left,
// y up (the Input convention). Main thread only.
class Graphics {
public:
    // A vertex of DrawTriangles: screen position, and texture coordinates 0..1 from the texture's top-left.
    using Vertex = DrawVertex;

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
    static bool IsLiveRenderer(uint64_t rendererId) { return FrameTarget::IsLiveRenderer(rendererId); }

    int Width() const { return target.Width(); }
    int Height() const { return target.Height(); }
    // A new render resolution (Device::OnResolutionChanged). The screen's pixels are cleared.
    void Resize(int newWidth, int newHeight);

    int QualityLevel() const { return target.Quality(); }
    void SetQualityLevel(int level);  // clamped to 0..2
    static float RenderScaleOf(int level) { return FrameTarget::RenderScaleOf(level); }
    float RenderScale() const { return target.RenderScale(); }
    bool SmoothFiltering() const { return target.SmoothFiltering(); }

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
    bool PlainDrawing() const { return drawer.Plain(); }
    // Prepared copies held now, and their bytes.
    size_t PreparedCopies() const { return drawer.Copies().Count(); }
    size_t PreparedBytes() const { return drawer.Copies().Bytes(); }
    // Bytes of dropped copies' blocks pooled for the next ones (their pages handed back to the system meanwhile).
    size_t PreparedPooledBytes() const { return drawer.Copies().PooledBytes(); }
    // The most bytes of prepared copies kept at once (48 MiB by default); copies beyond it are drawn in two steps
    // every frame. A lower limit drops the kept copies.
    void SetPreparedLimit(size_t bytes);
    size_t PreparedLimit() const { return drawer.Copies().Limit(); }
    bool HasVsync() const { return target.HasVsync(); }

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

    SDL_Renderer* Renderer() const { return target.Renderer(); }
    uint64_t RendererId() const { return target.RendererId(); }

private:
    Graphics() = default;
    bool EnsureRenderer();
    // Whether the software screen draws the fast way now (SoftwareDrawer).
    bool FastWay() const { return drawer.On(); }
    SDL_Texture* Prepare(Texture& texture, Color color);
    void DrawQuadAsTriangles(Texture& texture, const Rect& source, const Vector2 corners[4], Color color);
    float ToSdlY(float y) const { return static_cast<float>(target.Height()) - y; }
    // The visible part of the screen in SDL's frame: the clip, or the whole screen.
    SDL_FRect Bounds() const;
    ScreenVeil::Target VeilTarget() const;
    // Before a draw inside the box around points (screen pixels, bottom-left origin): the pending fill lands there.
    void RevealVeil(const Vector2* points, int count);

    SDL_Window* window = nullptr;
    FrameTarget target;
    SoftwareDrawer drawer{target};
    SurfacePresenter presenter;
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
    ScreenVeil veil;  // the frame's backdrops put off
};

}  // namespace engine
