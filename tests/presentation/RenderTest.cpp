#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <fstream>

#include "support/AllocationCounter.h"
#include "PresentationFixture.h"
#include "engine/AssetCache.h"
#include "engine/Camera.h"
#include "engine/ContentSizeFitter.h"
#include "engine/Graphics.h"
#include "engine/RawImage.h"
#include "engine/RenderSystem.h"
#include "engine/Screenshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/UISystem.h"
#include "CutPicture.h"

using namespace engine;
using namespace presentation;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << "," << c.g << "," << c.b << ")"; }

constexpr Rgb black{0, 0, 0}, red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, white{255, 255, 255};

// A 200 x 400 headless screen; the camera shows 2 x 4 world units, 100 pixels per unit, centred on the origin.
class HeadlessRender : public ::testing::Test {
protected:
    ScreenScope screen{200, 400};
    std::unique_ptr<Graphics> graphics = Graphics::CreateHeadless(200, 400);
    Input input;
    UISystem ui{input};
    RenderSystem renderer{*graphics, &ui};
    Scene scene;
    Camera* camera = nullptr;

    void SetUp() override {
        ASSERT_TRUE(graphics);
        scene.AddSystem(&input);
        scene.AddSystem(&ui);
        scene.AddSystem(&renderer);
        camera = &scene.CreateObject("Camera").AddComponent<Camera>();
        camera->orthographicSize = 2.0f;
        camera->backgroundColor = Color::Black();
    }
    void Frame() { scene.Tick(1.0 / 60.0); }
    Bitmap Screen() { return graphics->ReadPixels(0, 0, graphics->Width(), graphics->Height()); }
    // Pixel at column x, row y counted from the bottom (the engine's screen convention).
    static Rgb At(const Bitmap& b, int x, int y) {
        const uint8_t* p = b.PixelAt(x, b.Height() - 1 - y);
        return {p[0], p[1], p[2]};
    }
    // A 20 x 20 texture: the left half one colour, the right half another; 20 pixels per unit (1 x 1 units).
    static std::shared_ptr<Sprite> HalfAndHalf(Color left, Color right) {
        auto texture = std::make_shared<Texture>(20, 20);
        std::vector<uint8_t> pixels(20 * 20 * 4);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const Color c = x < 10 ? left : right;
                uint8_t* p = &pixels[(y * 20 + x) * 4];
                p[0] = static_cast<uint8_t>(c.r * 255), p[1] = static_cast<uint8_t>(c.g * 255);
                p[2] = static_cast<uint8_t>(c.b * 255), p[3] = static_cast<uint8_t>(c.a * 255);
            }
        }
        texture->UpdatePixels(20, 20, pixels.data());
        texture->filterMode = Texture::FilterMode::Point;
        return Sprite::Create(texture, {0.5f, 0.5f}, 20.0f);
    }
    SpriteRenderer& AddSprite(const std::string& name, std::shared_ptr<Sprite> sprite, Vector3 position,
                              GameObject* parent = nullptr) {
        GameObject& object = scene.CreateObject(name, parent);
        object.transform().localPosition = position;
        auto& r = object.AddComponent<SpriteRenderer>();
        r.sprite = std::move(sprite);
        return r;
    }
};

TEST_F(HeadlessRender, ASpriteLandsWhereTheCameraPutsIt) {
    AddSprite("Red", HalfAndHalf(Color{1, 0, 0, 1}, Color{1, 0, 0, 1}), {0.5f, 0.5f, 0});
    Frame();
    const Bitmap b = Screen();
    ASSERT_EQ(b.Width(), 200);
    ASSERT_EQ(b.Height(), 400);
    // World x 0..1, y 0..1 is screen x 100..200, y 200..300 (from the bottom).
    EXPECT_EQ(At(b, 150, 250), red);
    EXPECT_EQ(At(b, 102, 202), red);
    EXPECT_EQ(At(b, 197, 297), red);
    EXPECT_EQ(At(b, 97, 250), black);
    EXPECT_EQ(At(b, 150, 197), black);
    EXPECT_EQ(At(b, 150, 303), black);
    const Vector3 v = camera->WorldToViewportPoint({0.5f, 0.5f, 0});
    EXPECT_FLOAT_EQ(v.x, 0.75f);
    EXPECT_FLOAT_EQ(v.y, 0.625f);
    EXPECT_FLOAT_EQ(camera->WorldToScreenPoint({0.5f, 0.5f, 0}).x, 150.0f);
}

TEST_F(HeadlessRender, ACameraGivenPartOfTheScreenFillsThatPartAndDrawsNothingOutsideIt) {
    // The upper half: 200 x 200 pixels for 4 x 4 world units, 50 pixels per unit, centred at pixel (100, 300).
    camera->rect = {0.0f, 0.5f, 1.0f, 0.5f};
    AddSprite("Red", HalfAndHalf(Color{1, 0, 0, 1}, Color{1, 0, 0, 1}), {0.5f, 0.5f, 0});
    SpriteRenderer& wide = AddSprite("Blue", HalfAndHalf(Color{0, 0, 1, 1}, Color{0, 0, 1, 1}), {0, -2, 0});
    wide.transform().localScale = {10.0f, 2.0f, 1.0f};  // from the view's bottom edge down across the lower half
    Frame();
    const Bitmap b = Screen();
    EXPECT_EQ(At(b, 125, 325), red);
    EXPECT_EQ(At(b, 97, 325), black);
    EXPECT_EQ(At(b, 153, 325), black);
    EXPECT_EQ(At(b, 100, 203), blue);
    EXPECT_EQ(At(b, 100, 196), black) << "drawn below the camera's part of the screen";
    EXPECT_EQ(At(b, 5, 20), black);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
    const Vector3 onScreen = camera->WorldToScreenPoint({0.5f, 0.5f, 0});
    EXPECT_FLOAT_EQ(onScreen.x, 125.0f);
    EXPECT_FLOAT_EQ(onScreen.y, 325.0f);
    const Vector3 back = camera->ScreenToWorldPoint(onScreen);
    EXPECT_FLOAT_EQ(back.x, 0.5f);
    EXPECT_FLOAT_EQ(back.y, 0.5f);
    EXPECT_FALSE(camera->FillsScreen());

    camera->rect = {0.0f, 0.0f, 1.0f, 1.0f};
    Frame();
    EXPECT_EQ(At(Screen(), 100, 50), blue) << "the whole screen again";
}

TEST_F(HeadlessRender, FlipsAndFacingTurnsMirrorTheSprite) {
    auto sprite = HalfAndHalf(Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
    SpriteRenderer& plain = AddSprite("Plain", sprite, {0, 1, 0});
    SpriteRenderer& flipped = AddSprite("Flipped", sprite, {0, -1, 0});
    flipped.flipX = true;
    SpriteRenderer& turned = AddSprite("Turned", sprite, {0, 0.5f, 0});
    turned.transform().localScale = {0.5f, 0.5f, 1};
    turned.transform().localEulerAngles = {0, -180, 0};  // the rider's facing for left-to-right
    (void)plain;
    Frame();
    const Bitmap b = Screen();
    // Plain: x 50..150 at y 250..350; red on the left.
    EXPECT_EQ(At(b, 75, 330), red);
    EXPECT_EQ(At(b, 125, 330), blue);
    // Flipped: y 50..150; blue on the left.
    EXPECT_EQ(At(b, 75, 100), blue);
    EXPECT_EQ(At(b, 125, 100), red);
    // Turned about y (half size, drawn over the plain one at y 225..275): mirrored as well.
    EXPECT_EQ(At(b, 85, 255), blue);
    EXPECT_EQ(At(b, 115, 255), red);
}

TEST_F(HeadlessRender, SortingOrderThenHierarchyDecidesWhatIsOnTop) {
    auto solid = [&](Color c) { return HalfAndHalf(c, c); };
    SpriteRenderer& low = AddSprite("Low", solid({0, 1, 0, 1}), {0, 1, 0});
    SpriteRenderer& high = AddSprite("High", solid({1, 0, 0, 1}), {0, 1, 0});
    low.sortingOrder = 5;   // created first but sorted above
    high.sortingOrder = 0;
    GameObject& parent = scene.CreateObject("Parent");
    AddSprite("First", solid({0, 0, 1, 1}), {0, -1, 0}, &parent);
    AddSprite("Second", solid({0, 1, 0, 1}), {0, -1, 0}, &parent);  // equal orders: later in the hierarchy on top
    SpriteRenderer& off = AddSprite("Off", solid({1, 1, 1, 1}), {0.5f, 0, 0});
    off.sortingOrder = 10;
    GameObject& hidden = scene.CreateObject("Hidden");
    AddSprite("Inside", solid({1, 1, 1, 1}), {-0.5f, 0, 0}, &hidden).sortingOrder = 10;
    Frame();
    off.SetEnabled(false);
    hidden.SetActive(false);
    Frame();
    const Bitmap b = Screen();
    EXPECT_EQ(At(b, 100, 300), green);
    EXPECT_EQ(At(b, 100, 100), green);
    EXPECT_EQ(At(b, 140, 200), black) << "a disabled renderer is not drawn";
    EXPECT_EQ(At(b, 60, 200), black) << "a renderer on an inactive object is not drawn";
    EXPECT_EQ(renderer.DrawnRenderers(), 4);
}

TEST_F(HeadlessRender, ImagesFillRadiallyAndAlongAnAxis) {
    GameObject& canvas = MakeCanvas(scene);
    canvas.GetComponent<Canvas>()->referenceResolution = {200, 400};  // one canvas unit per pixel
    Image& radial = MakeRect(scene, "Radial", canvas, {0.5f, 0.5f}, {100, 100}, {0, 100}).AddComponent<Image>();
    radial.type = Image::Type::Filled;
    radial.fillMethod = Image::FillMethod::Radial360;
    radial.fillOrigin = static_cast<int>(Image::Origin360::Top);
    radial.fillClockwise = true;
    radial.SetFillAmount(0.25f);
    Image& bar = MakeRect(scene, "Bar", canvas, {0.5f, 0.5f}, {100, 40}, {0, -100}).AddComponent<Image>();
    bar.type = Image::Type::Filled;
    bar.fillMethod = Image::FillMethod::Horizontal;
    bar.fillAmount = 0.3f;
    bar.color = Color{0, 0, 1, 1};
    Frame();
    Bitmap b = Screen();
    // Radial: centre (100, 300), a quarter clockwise from the top: the top-right quarter.
    EXPECT_EQ(At(b, 125, 325), white);
    EXPECT_EQ(At(b, 75, 325), black);
    EXPECT_EQ(At(b, 125, 275), black);
    EXPECT_EQ(At(b, 75, 275), black);
    // The bar: x 50..150 at y 80..120, filled to 30 % from the left.
    EXPECT_EQ(At(b, 60, 100), blue);
    EXPECT_EQ(At(b, 75, 100), blue);
    EXPECT_EQ(At(b, 85, 100), black);

    radial.SetFillAmount(0.75f);
    radial.fillClockwise = false;  // three quarters counter-clockwise from the top: all but the top-right
    bar.fillOrigin = static_cast<int>(Image::OriginHorizontal::Right);
    Frame();
    b = Screen();
    EXPECT_EQ(At(b, 125, 325), black);
    EXPECT_EQ(At(b, 75, 325), white);
    EXPECT_EQ(At(b, 75, 275), white);
    EXPECT_EQ(At(b, 125, 275), white);
    EXPECT_EQ(At(b, 60, 100), black);
    EXPECT_EQ(At(b, 140, 100), blue);
    radial.SetFillAmount(0.0f);
    Frame();
    EXPECT_EQ(At(Screen(), 75, 275), black);
}

// The software renderer's fast way against its plain way, frame by frame: the largest channel difference over
// the screen's pixels, skipping those `skip` names.
template <typename Skip>
int LargestDifference(const Bitmap& a, const Bitmap& b, Skip skip) {
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (skip(x, a.Height() - 1 - y)) continue;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.PixelAt(x, y)[c] - b.PixelAt(x, y)[c]));
        }
    }
    return worst;
}

TEST_F(HeadlessRender, ARadialFillOfAPictureIsCutAtTheSameEdgesBothWays) {
    GameObject& canvas = MakeCanvas(scene);
    canvas.GetComponent<Canvas>()->referenceResolution = {200, 400};  // one canvas unit per pixel
    Image& radial = MakeRect(scene, "Radial", canvas, {0.5f, 0.5f}, {120, 100}, {0, 100}).AddComponent<Image>();
    // An opaque gradient, drawn tinted and translucent.
    auto texture = std::make_shared<Texture>(20, 20);
    std::vector<uint8_t> pixels(20 * 20 * 4, 255);
    for (int i = 0; i < 20 * 20; ++i) {
        pixels[i * 4] = static_cast<uint8_t>(200 + 2 * (i % 20));
        pixels[i * 4 + 1] = static_cast<uint8_t>(100 + 3 * (i / 20));
        pixels[i * 4 + 2] = 50;
    }
    texture->UpdatePixels(20, 20, pixels.data());
    radial.sprite = Sprite::Create(texture, {0.5f, 0.5f}, 20.0f);
    radial.type = Image::Type::Filled;
    radial.fillMethod = Image::FillMethod::Radial360;
    radial.color = Color{0.5f, 1.0f, 1.0f, 0.8f};
    constexpr float pi = 3.14159265f;
    // Centre (100, 300) from the bottom-left; the wedge's rays from the top (origin Top), within 1.5 pixels of
    // which the two ways may cut a pixel differently.
    for (int origin : {0, 2}) {
        for (bool clockwise : {true, false}) {
            for (float amount : {0.1f, 0.3f, 0.5f, 0.62f, 0.9f, 1.0f}) {
                radial.fillOrigin = origin;
                radial.fillClockwise = clockwise;
                radial.SetFillAmount(amount);
                const float start = origin == 0 ? -pi / 2 : pi / 2;
                const float end = start + (clockwise ? -1.0f : 1.0f) * amount * 2.0f * pi;
                auto nearRay = [&](int x, int y) {
                    const float dx = x + 0.5f - 100.0f, dy = y + 0.5f - 300.0f;
                    for (float angle : {start, end}) {
                        const float along = dx * std::cos(angle) + dy * std::sin(angle);
                        if (along > -1.5f && std::fabs(dx * std::sin(angle) - dy * std::cos(angle)) < 1.5f) return true;
                    }
                    return false;
                };
                graphics->SetPlainDrawing(true);
                Frame();
                const Bitmap plain = Screen();
                graphics->SetPlainDrawing(false);
                Frame();
                const Bitmap fast = Screen();
                SCOPED_TRACE(::testing::Message() << "origin " << origin << (clockwise ? " clockwise " : " counter ")
                                                  << amount);
                EXPECT_LE(LargestDifference(plain, fast, nearRay), 4);
                EXPECT_GT(graphics->PreparedCopies(), 0u) << "the fast way draws the fill from its prepared copy";
                // Inside and outside the wedge, away from its rays: halfway along the sweep, and opposite it.
                const float middle = (start + end) * 0.5f;
                const Rgb inside = At(fast, 100 + static_cast<int>(std::lround(30 * std::cos(middle))),
                                      300 + static_cast<int>(std::lround(30 * std::sin(middle))));
                EXPECT_NE(inside, black);
                if (amount < 0.9f) {
                    EXPECT_EQ(At(fast, 100 - static_cast<int>(std::lround(30 * std::cos(middle))),
                                 300 - static_cast<int>(std::lround(30 * std::sin(middle)))),
                              black);
                }
            }
        }
    }
}

// Pictures scaled straight into the screen from their pixels, one over another: the lower one leaves out the rows
// the upper one covers with opaque pixels across the screen, which must be exactly those rows (a row more shows
// the clear through the upper one's clear or half-clear rows, a row less is only slower). Both pictures are read
// from files, as the game's art is.
TEST_F(HeadlessRender, ScaledPicturesUnderAnOpaqueBandLookTheSameBothWays) {
    const auto folder = FreshFolder("scaled-bands");
    Bitmap sky(64, 128, Bitmap::Format::Rgba32);  // a gentle gradient: the two ways may sample it a pixel apart
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = sky.PixelAt(x, y);
            p[0] = static_cast<uint8_t>(2 * x), p[1] = static_cast<uint8_t>(2 * y), p[2] = 128, p[3] = 255;
        }
    }
    // The ground: clear rows, a half-clear one, opaque rows 9..31, a half-clear one, clear rows.
    Bitmap ground(64, 40, Bitmap::Format::Rgba32);
    for (int y = 0; y < 40; ++y) {
        const int alpha = y < 8 || y > 32 ? 0 : y == 8 || y == 32 ? 128 : 255;
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = ground.PixelAt(x, y);
            p[0] = 220, p[1] = static_cast<uint8_t>(100 + y), p[2] = static_cast<uint8_t>(3 * x);
            p[3] = static_cast<uint8_t>(alpha);
        }
    }
    ASSERT_TRUE(sky.SavePng(folder / "sky.png"));
    ASSERT_TRUE(ground.SavePng(folder / "ground.png"));
    // 320 x 640 and 320 x 200 pixels on the 200 x 400 screen: wider than it, neither seen whole.
    SpriteRenderer& back = AddSprite("Sky", Sprite::Create(Texture::Open(folder / "sky.png"), {0.5f, 0.5f}, 20.0f),
                                     {0.13f, 0.2f, 0});
    SpriteRenderer& front =
        AddSprite("Ground", Sprite::Create(Texture::Open(folder / "ground.png"), {0.5f, 0.5f}, 20.0f), {-0.07f, -0.9f, 0});
    front.sortingOrder = 1;
    front.color = Color{0.8f, 0.9f, 1.0f, 1.0f};
    // Also: the sky alone (the last scaled draw of a frame drawn whole at its end), and at the reduced render
    // scales (drawn the plain way either way).
    struct Case {
        float zoom;
        bool flipped;
        bool ground;
        int quality;
    };
    std::vector<Case> cases;
    for (float zoom : {2.0f, 1.83f, 1.37f, 1.61f}) {
        for (bool flipped : {false, true}) cases.push_back({zoom, flipped, true, 2});
    }
    cases.push_back({1.83f, false, false, 2});
    cases.push_back({1.83f, false, true, 1});
    cases.push_back({1.83f, true, true, 0});
    for (const Case& c : cases) {
        const float zoom = c.zoom;
        const bool flipped = c.flipped;
        front.color.a = c.ground ? 1.0f : 0.0f;
        graphics->SetQualityLevel(c.quality);
        {
            // The last size takes the sky's nearest pixels (the two ways split a picture at the screen's edge
            // differently, which moves a nearest row's edge: only a gentle gradient hides that).
            back.sprite->texture->filterMode = zoom == 1.61f ? Texture::FilterMode::Point : Texture::FilterMode::Bilinear;
            camera->orthographicSize = zoom;
            back.flipX = flipped;
            front.flipY = flipped;
            graphics->SetPlainDrawing(true);
            Frame();
            const Bitmap plain = Screen();
            // A black frame between: the sky hides the clear, so nothing of the plain frame may stay behind.
            const Color groundColor = front.color;
            back.color.a = front.color.a = 0.0f;
            Frame();
            back.color.a = 1.0f;
            front.color = groundColor;
            graphics->SetPlainDrawing(false);
            Frame();
            const Bitmap fast = Screen();
            SCOPED_TRACE(::testing::Message() << "camera size " << zoom << (flipped ? ", flipped" : "")
                                              << (c.ground ? "" : ", no ground") << ", quality " << c.quality);
            EXPECT_LE(LargestDifference(plain, fast, [](int, int) { return false; }), 4);
            EXPECT_EQ(graphics->PreparedCopies(), 0u) << "the fast way scales the pictures straight into the screen";
        }
    }
}

TEST_F(HeadlessRender, TextsDrawTurkishAndSpanishLettersAndAreMadeOnlyWhenChanged) {
    auto font = AssetCache::LoadFont(AssetCache::defaultFont, 40);
    ASSERT_TRUE(font);
    for (Uint32 letter : {0x130u, 0x131u, 0x15Fu, 0x11Fu, 0xF1u, 0xE7u, 0xFCu, 0xF6u, 0xA1u}) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(font->Handle(), letter)) << std::hex << letter;
    }
    GameObject& canvas = MakeCanvas(scene);
    canvas.GetComponent<Canvas>()->referenceResolution = {200, 400};
    GameObject& labelObject = MakeRect(scene, "Label", canvas, {0.5f, 0.5f}, {180, 100});
    Text& label = labelObject.AddComponent<Text>();
    label.text = "İşığ ñ";
    label.fontSize = 40;
    label.alignment = TextAnchor::MiddleCenter;
    GameObject& tagObject = scene.CreateObject("Tag");
    tagObject.transform().localPosition = {0, -1.5f, 0};
    TextMesh& tag = tagObject.AddComponent<TextMesh>();
    tag.text = "Sen";
    tag.color = Color{1, 0, 0, 1};
    for (int i = 0; i < 3; ++i) Frame();
    Bitmap b = Screen();
    int lit = 0, redLit = 0;
    for (int y = 150; y < 250; ++y) {
        for (int x = 10; x < 190; ++x) lit += At(b, x, y).r > 128 ? 1 : 0;
    }
    for (int y = 25; y < 125; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Rgb c = At(b, x, y);
            redLit += c.r > 200 && c.g < 50 && c.b < 50 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 200) << "the label's glyphs are drawn";
    EXPECT_GT(redLit, 50) << "the world text is drawn, tinted";
    EXPECT_EQ(label.DisplayCache().RasterCount(), 1) << "an unchanged text is made once";
    label.color = Color{0, 1, 0, 1};
    Frame();
    EXPECT_EQ(label.DisplayCache().RasterCount(), 1) << "a colour change costs nothing";
    label.text = "Sí";
    Frame();
    Frame();
    EXPECT_EQ(label.DisplayCache().RasterCount(), 2);
    EXPECT_EQ(tag.Cache().RasterCount(), 1);
}

namespace {
// Labels on a canvas scaled down from its reference size (one fitted to its box, one outlined), drawn in their first
// frame; prepared: their texts laid out ahead of the draw, as a window's first frame does while its pictures decode.
struct PreparedLabels {
    Bitmap shot;
    int fittedRasters = 0, outlinedRasters = 0;
};

PreparedLabels DrawLabels(bool prepared) {
    ScreenScope screen{200, 400};
    auto graphics = Graphics::CreateHeadless(200, 400);
    Input input;
    UISystem ui{input};
    RenderSystem renderer{*graphics, &ui};
    Scene scene;
    // Between the UI and the drawing, once: what the first frame's loader has the main thread do.
    class Ahead : public SceneSystem {
    public:
        Ahead(UISystem& ui, Graphics& graphics) : ui(ui), graphics(graphics) {}
        void OnRender(Scene& s) override {
            ui.PrepareFrame(s);
            ui.PrepareDraws(graphics);
        }
        UISystem& ui;
        Graphics& graphics;
    } ahead{ui, *graphics};
    scene.AddSystem(&input);
    scene.AddSystem(&ui);
    if (prepared) scene.AddSystem(&ahead);
    scene.AddSystem(&renderer);
    scene.CreateObject("Camera").AddComponent<Camera>().backgroundColor = Color::Black();
    GameObject& canvas = MakeCanvas(scene);
    canvas.GetComponent<Canvas>()->referenceResolution = {300, 600};
    Text& fitted = MakeRect(scene, "Fitted", canvas, {0.5f, 0.7f}, {260, 90}).AddComponent<Text>();
    fitted.text = "A fitted label that wraps";
    fitted.resizeTextForBestFit = true;
    fitted.resizeTextMinSize = 10;
    fitted.resizeTextMaxSize = 60;
    fitted.alignment = TextAnchor::MiddleCenter;
    Text& outlined = MakeRect(scene, "Outlined", canvas, {0.5f, 0.3f}, {260, 90}).AddComponent<Text>();
    outlined.text = "Play";
    outlined.fontSize = 50;
    outlined.outlineWidth = 3.0f;
    outlined.outlineColor = Color{0, 0, 1, 1};
    outlined.alignment = TextAnchor::MiddleCenter;
    scene.Tick(1.0 / 60.0);
    return {graphics->ReadPixels(0, 0, 200, 400), fitted.DisplayCache().RasterCount(),
            outlined.DisplayCache().RasterCount()};
}
}  // namespace

TEST(PreparedDraws, TextsLaidOutAheadOfTheirFirstDrawAreDrawnTheSameAndMadeOnce) {
    const PreparedLabels plain = DrawLabels(false);
    const PreparedLabels ahead = DrawLabels(true);
    EXPECT_EQ(ahead.fittedRasters, 1) << "the draw found the prepared picture";
    EXPECT_EQ(ahead.outlinedRasters, 1);
    ASSERT_EQ(plain.shot.Width(), ahead.shot.Width());
    ASSERT_EQ(plain.shot.Height(), ahead.shot.Height());
    int lit = 0, different = 0;
    for (int y = 0; y < plain.shot.Height(); ++y) {
        for (int x = 0; x < plain.shot.Width(); ++x) {
            lit += plain.shot.PixelAt(x, y)[0] > 128 ? 1 : 0;
            different += std::memcmp(plain.shot.PixelAt(x, y), ahead.shot.PixelAt(x, y), 3) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 300) << "the labels are drawn";
    EXPECT_EQ(different, 0);
}

// A name of 100,000 letters (from a sign-in or a tampered store) wraps into lines that each fit the box, and its
// picture is cut to the box's neighbourhood instead of growing with the text (gigabytes for such a name).
TEST_F(HeadlessRender, ARunawayTextWrapsWithinItsBoxAndItsPictureStaysBounded) {
    GameObject& canvas = MakeCanvas(scene);
    canvas.GetComponent<Canvas>()->referenceResolution = {200, 400};
    GameObject& labelObject = MakeRect(scene, "Label", canvas, {0.5f, 0.5f}, {180, 60});
    Text& label = labelObject.AddComponent<Text>();
    label.text = std::string(100000, 'w');
    label.fontSize = 20;
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_NE(label.DisplayCache().LoadedFont(), nullptr);
    TextLayout layout;  // the screen is the canvas' reference size: one canvas unit is one pixel
    layout.Build(*label.DisplayCache().LoadedFont(), label.text, 180, 1.0f);
    ASSERT_GT(layout.Lines().size(), 1000u);
    uint32_t covered = 0;
    for (const TextLayout::Line& line : layout.Lines()) {
        EXPECT_LE(line.width, 180);
        EXPECT_EQ(line.begin, covered) << "lines follow each other with nothing lost";
        covered += line.length;
        if (line.width > 180) break;
    }
    EXPECT_EQ(covered, label.text.size());
    const Texture* picture = label.DisplayCache().LastImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_LE(picture->Width(), 2 * 180);
    EXPECT_LE(picture->Height(), std::max(2 * 60, 8 * layout.LineHeight()));
    Bitmap b = Screen();
    int lit = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 200; ++x) lit += At(b, x, y).r > 128 ? 1 : 0;
    EXPECT_GT(lit, 500) << "the start of the text is drawn";

    // Unwrapped, the same text is one line as wide as the text; its picture is still cut.
    label.wrap = false;
    Frame();
    picture = label.DisplayCache().LastImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_LE(picture->Width(), 2 * 180);
    EXPECT_EQ(label.DisplayCache().RasterCount(), 2);
}

TEST_F(HeadlessRender, PicturesFarLargerThanTheScreenAreCutToItExactly) {
    // A 4 x 4 checker stretched to 8 x 8 units (200 pixels a square): the screen sees a few squares only.
    auto texture = std::make_shared<Texture>(4, 4);
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &pixels[(y * 4 + x) * 4];
            const bool dark = (x + y) % 2 == 1;
            p[0] = dark ? 0 : 255;
            p[1] = 0;
            p[2] = dark ? 255 : 0;
        }
    }
    texture->UpdatePixels(4, 4, pixels.data());
    texture->filterMode = Texture::FilterMode::Point;
    SpriteRenderer& big = AddSprite("Background", Sprite::Create(texture, {0.5f, 0.5f}, 0.5f), {0.3f, 0.45f, 0});
    for (bool flipped : {false, true}) {
        big.flipX = flipped;
        Frame();
        const Bitmap b = Screen();
        // Square (column c, row r from the texture's top) covers world x 0.3 - 4 + 2c .. +2, y 0.45 + 4 - 2r - 2 .. +2.
        for (int x : {0, 1, 99, 129, 131, 199}) {
            for (int y : {0, 1, 244, 246, 399}) {
                const float wx = (x + 0.5f) / 100.0f - 1.0f, wy = (y + 0.5f) / 100.0f - 2.0f;
                int column = static_cast<int>(std::floor((wx - 0.3f + 4.0f) / 2.0f));
                const int row = static_cast<int>(std::floor((0.45f + 4.0f - wy) / 2.0f));
                if (flipped) column = 3 - column;
                const Rgb expected = (column + row) % 2 == 1 ? blue : red;
                EXPECT_EQ(At(b, x, y), expected) << "pixel " << x << "," << y << (flipped ? " flipped" : "");
            }
        }
    }
}

TEST_F(HeadlessRender, QualityLevelsAndResolutionChangesKeepThePicture) {
    AddSprite("Red", HalfAndHalf(Color{1, 0, 0, 1}, Color{1, 0, 0, 1}), {0.5f, 0.5f, 0});
    for (int level : {0, 1, 2}) {
        graphics->SetQualityLevel(level);
        Frame();
        const Bitmap b = Screen();
        ASSERT_EQ(b.Width(), 200) << level;
        EXPECT_EQ(At(b, 150, 250), red) << level;
        EXPECT_EQ(At(b, 50, 250), black) << level;
        EXPECT_EQ(At(b, 150, 150), black) << level;
    }
    // The low-memory step: a smaller render resolution, the same view.
    ScreenScope smaller(100, 200);
    graphics->Resize(100, 200);
    Frame();
    const Bitmap b = Screen();
    ASSERT_EQ(b.Width(), 100);
    ASSERT_EQ(b.Height(), 200);
    EXPECT_EQ(At(b, 75, 125), red);
    EXPECT_EQ(At(b, 25, 125), black);
}

TEST_F(HeadlessRender, ScreenshotsReadTheDrawnFrameIntoPngFiles) {
    AddSprite("Red", HalfAndHalf(Color{1, 0, 0, 1}, Color{0, 0, 1, 1}), {0.5f, 0.5f, 0});
    Frame();
    Graphics::SetCurrent(graphics.get());
    const auto folder = FreshFolder("screenshot");
    ASSERT_TRUE(Screenshot::Save(folder / "sub" / "frame.png"));
    auto loaded = Bitmap::LoadFile(folder / "sub" / "frame.png");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Width(), 200);
    EXPECT_EQ(loaded->Height(), 400);
    const uint8_t* p = loaded->PixelAt(125, 400 - 1 - 250);
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), red);
    p = loaded->PixelAt(175, 400 - 1 - 250);
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), blue);

    // A strip from the bottom-left: rows 200..300 hold the sprite.
    const Bitmap strip = Screenshot::ReadScreen(100, 200, 100, 100);
    ASSERT_EQ(strip.Width(), 100);
    ASSERT_EQ(strip.Height(), 100);
    EXPECT_EQ(At(strip, 10, 50), red);
    EXPECT_EQ(At(strip, 90, 50), blue);
    EXPECT_EQ(Screenshot::ReadScreen(150, 350, 500, 500).Width(), 50) << "clamped to the screen";
    Graphics::SetCurrent(nullptr);
    EXPECT_TRUE(Screenshot::ReadScreen().Empty());
    std::filesystem::remove_all(folder);
}

TEST_F(HeadlessRender, NineSliceSlicesMeetAtEveryScaleAndQuality) {
    // A 12 x 12 green picture with 4-pixel borders drawn sliced over a black screen: wherever the slices'
    // edges fall between pixels, no black column or row may show through inside the button.
    auto texture = Texture::Create(12, 12, Color{0, 1, 0, 1});
    texture->filterMode = Texture::FilterMode::Point;
    auto sprite = Sprite::Create(texture);
    sprite->borderLeft = sprite->borderRight = sprite->borderBottom = sprite->borderTop = 4;
    GameObject& canvas = MakeCanvas(scene);
    Canvas& c = *canvas.GetComponent<Canvas>();
    Image& button = MakeRect(scene, "Button", canvas, {0.5f, 0.5f}, {101.3f, 47.7f}).AddComponent<Image>();
    button.sprite = sprite;
    button.type = Image::Type::Sliced;
    RectTransform& rect = *button.rectTransform();
    struct Case {
        float referenceWidth;  // canvas scale = 200 / reference width
        Vector2 position;
        int quality;
    };
    const Case cases[] = {{200, {0.37f, 0.61f}, 2}, {300, {10.2f, -20.45f}, 2}, {180, {-3.3f, 7.7f}, 2},
                          {150, {0.5f, 0.5f}, 2},   {270, {1.1f, 2.9f}, 1},     {210, {-0.6f, 3.3f}, 0}};
    for (const Case& k : cases) {
        c.referenceResolution = {k.referenceWidth, k.referenceWidth * 2};
        rect.SetAnchoredPosition(k.position);
        graphics->SetQualityLevel(k.quality);
        Frame();
        const Bitmap b = Screen();
        const float scale = 200.0f / k.referenceWidth;
        const float cx = 100 + k.position.x * scale, cy = 200 + k.position.y * scale;
        const float hw = 101.3f * scale / 2, hh = 47.7f * scale / 2;
        int holes = 0;
        for (int y = static_cast<int>(cy - hh) + 2; y <= static_cast<int>(cy + hh) - 2; ++y) {
            for (int x = static_cast<int>(cx - hw) + 2; x <= static_cast<int>(cx + hw) - 2; ++x) {
                const Rgb p = At(b, x, y);
                holes += p.g < 200 ? 1 : 0;
            }
        }
        EXPECT_EQ(holes, 0) << "reference " << k.referenceWidth << " quality " << k.quality;
    }
}

TEST_F(HeadlessRender, ThePictureReachesTheLastColumnAndRowOfTheScreen) {
    // A red picture a little larger than the screen, at offsets that put its edges between pixels: the
    // capture's outermost columns and rows are red, never the camera's clear colour.
    auto texture = Texture::Create(64, 64, Color{1, 0, 0, 1});
    SpriteRenderer& big = AddSprite("Backdrop", Sprite::Create(texture, {0.5f, 0.5f}, 64.0f / 2.1f), {});
    big.transform().localScale = {1.0f, 2.0f, 1.0f};  // 2.1 x 4.2 units: 5 pixels past every edge
    GameObject& canvas = MakeCanvas(scene);
    canvas.GetComponent<Canvas>()->referenceResolution = {200, 400};
    Image& strip = MakeRect(scene, "Strip", canvas, {0.5f, 0.0f}, {204.6f, 10.3f}, {0, 3.1f}).AddComponent<Image>();
    strip.color = Color{0, 0, 1, 1};
    for (int quality : {2, 1, 0}) {
        graphics->SetQualityLevel(quality);
        for (float offset : {0.0f, 0.003f, 0.005f, 0.0071f, -0.0042f}) {
            big.transform().localPosition = {offset, -offset, 0};
            Frame();
            const Bitmap b = Screen();
            for (int y : {20, 200, 398, 399}) {
                EXPECT_EQ(At(b, 199, y), red) << "right column, row " << y << " offset " << offset << " q" << quality;
                EXPECT_EQ(At(b, 0, y), red) << "left column, row " << y << " offset " << offset << " q" << quality;
            }
            for (int x : {0, 100, 199}) {
                EXPECT_EQ(At(b, x, 399), red) << "top row, column " << x << " offset " << offset << " q" << quality;
                EXPECT_EQ(At(b, x, 0), blue) << "bottom row, column " << x << " offset " << offset << " q" << quality;
            }
        }
    }
}

TEST_F(HeadlessRender, OutlinedTextsKeepThreeToOneAgainstAPalePicture) {
    // White texts over a white picture: without an outline nothing reads; with one, the outline's pixels are
    // at least 3:1 against the picture and ring the glyphs (every glyph pixel has outline pixels nearby).
    camera->backgroundColor = Color::White();
    GameObject& canvas = MakeCanvas(scene);
    canvas.GetComponent<Canvas>()->referenceResolution = {200, 400};
    Text& label = MakeRect(scene, "Label", canvas, {0.5f, 0.5f}, {180, 80}, {0, 100}).AddComponent<Text>();
    label.text = "20 M";
    label.fontSize = 48;
    label.font = "fonts/DejaVuSans-Bold.ttf";
    label.alignment = TextAnchor::MiddleCenter;
    GameObject& tagObject = scene.CreateObject("Tag");
    tagObject.transform().localPosition = {0, -1.0f, 0};
    TextMesh& tag = tagObject.AddComponent<TextMesh>();
    tag.text = "20 M";
    tag.characterSize = 0.5f;
    auto luminance = [](Rgb c) {
        auto lin = [](int v) {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    struct Counts {
        int glyph = 0, ring = 0;
    };
    auto count = [&](const Bitmap& b, int y0, int y1) {
        Counts n;
        for (int y = y0; y < y1; ++y) {
            for (int x = 2; x < 198; ++x) {
                const double contrast = (1.0 + 0.05) / (luminance(At(b, x, y)) + 0.05);
                if (contrast >= 3.0) ++n.ring;
            }
        }
        for (int y = y0; y < y1; ++y) {
            for (int x = 4; x < 196; ++x) {
                if (At(b, x, y) != white) continue;
                // A white pixel inside the text block counts as a glyph pixel when dark pixels are within 4.
                bool near = false;
                for (int dy = -4; dy <= 4 && !near; ++dy) {
                    for (int dx = -4; dx <= 4 && !near; ++dx) {
                        near = (1.05 / (luminance(At(b, x + dx, y + dy)) + 0.05)) >= 3.0;
                    }
                }
                n.glyph += near ? 1 : 0;
            }
        }
        return n;
    };
    for (int i = 0; i < 2; ++i) Frame();
    Bitmap b = Screen();
    EXPECT_EQ(count(b, 260, 340).ring, 0) << "plain white on white";
    EXPECT_EQ(count(b, 60, 140).ring, 0);
    label.outlineWidth = 3.0f;
    tag.outlineWidth = 0.06f;
    Frame();
    b = Screen();
    for (auto [y0, y1, what] : {std::tuple{260, 340, "UI text"}, std::tuple{60, 140, "world text"}}) {
        const Counts n = count(b, y0, y1);
        EXPECT_GT(n.ring, 300) << what;
        EXPECT_GT(n.glyph, 100) << what << ": glyphs ringed by the outline";
    }
    // The outline fades with its text.
    label.color.a = 0.0f;
    tag.color.a = 0.0f;
    Frame();
    b = Screen();
    EXPECT_EQ(count(b, 260, 340).ring, 0);
    EXPECT_EQ(count(b, 60, 140).ring, 0);
}

TEST_F(HeadlessRender, RawImagesShowUploadedPixels) {
    GameObject& canvas = MakeCanvas(scene);
    canvas.GetComponent<Canvas>()->referenceResolution = {200, 400};
    RawImage& video = MakeRect(scene, "Video", canvas, {0.5f, 0.5f}, {100, 100}).AddComponent<RawImage>();
    video.texture = Texture::Create(4, 4, Color{0, 1, 0, 1});
    Frame();
    EXPECT_EQ(At(Screen(), 100, 200), green);
    std::vector<uint8_t> frame(4 * 4 * 4, 255);  // the next video frame: white
    video.texture->UpdatePixels(4, 4, frame.data());
    Frame();
    EXPECT_EQ(At(Screen(), 100, 200), white);
}

TEST_F(HeadlessRender, AnUnchangedSceneIsDrawnWithoutAllocating) {
    auto sprite = HalfAndHalf(Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
    for (int i = 0; i < 50; ++i) {
        SpriteRenderer& r = AddSprite("S" + std::to_string(i), sprite, {i * 0.03f - 0.75f, i * 0.05f - 1.5f, 0});
        r.sortingOrder = i % 3;
        r.flipX = i % 2 == 0;
    }
    GameObject& canvas = MakeCanvas(scene);
    for (int i = 0; i < 20; ++i) {
        Button& b = MakeButton(scene, "B" + std::to_string(i), canvas, {0.5f, 0.5f}, {80, 40}, {0, i * 50.0f - 500});
        GameObject& label = MakeRect(scene, "L" + std::to_string(i), b.gameObject(), {0.5f, 0.5f}, {80, 40});
        label.AddComponent<Text>().text = "Label " + std::to_string(i);
        label.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    }
    Image& gauge = MakeRect(scene, "Gauge", canvas, {0.5f, 0.5f}, {100, 100}).AddComponent<Image>();
    gauge.type = Image::Type::Filled;
    gauge.fillAmount = 0.4f;
    scene.CreateObject("Tag").AddComponent<TextMesh>().text = "+75";
    for (int i = 0; i < 5; ++i) Frame();
    AllocationCounter::Start();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(AllocationCounter::Stop(), 0);
}

}  // namespace

namespace {

class RenderOnDemand : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        renderer.SetDrawOnlyWhenRead(true);
        Graphics::SetCurrent(graphics.get());
    }
    void TearDown() override { Graphics::SetCurrent(nullptr); }
};

class ReadsAtEndOfFrame : public Component {
public:
    Bitmap read;
    void OnStart() override { StartRoutine(Read()); }
    Routine Read() {
        co_await EndOfFrame{};
        read = Screenshot::ReadScreen();
    }
};

// Headless runs draw only the frames whose pixels are read: a requested frame, a frame an end-of-frame routine
// waits for, and, drawn late, a frame read without asking. Every other frame is skipped.
TEST_F(RenderOnDemand, OnlyFramesThatAreReadAreDrawn) {
    SpriteRenderer& sprite = AddSprite("Red", HalfAndHalf(Color{1, 0, 0, 1}, Color{1, 0, 0, 1}), {-0.5f, 0.5f, 0});
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(renderer.DrawnFrames(), 0);
    EXPECT_EQ(graphics->SkippedFrames(), 5);

    graphics->RequestFrame();
    Frame();
    EXPECT_EQ(renderer.DrawnFrames(), 1);
    EXPECT_FALSE(graphics->FrameRequested()) << "a request is for one frame";
    EXPECT_EQ(At(Screen(), 50, 250), red);
    Frame();
    EXPECT_EQ(renderer.DrawnFrames(), 1);

    // Read without asking: the skipped frame is drawn when read, as the scene stands now.
    sprite.transform().localPosition = {0.5f, 0.5f, 0};
    Frame();
    const Bitmap late = Screen();
    EXPECT_EQ(renderer.DrawnFrames(), 2);
    EXPECT_EQ(At(late, 150, 250), red);
    EXPECT_EQ(At(late, 50, 250), black);
    Screen();
    EXPECT_EQ(renderer.DrawnFrames(), 2) << "a frame is drawn once";

    // A routine waiting for the end of the frame may read it: the frame is drawn in its place.
    auto& reader = scene.CreateObject("Reader").AddComponent<ReadsAtEndOfFrame>();
    Frame();
    EXPECT_EQ(renderer.DrawnFrames(), 3);
    ASSERT_FALSE(reader.read.Empty());
    EXPECT_EQ(At(reader.read, 150, 250), red);
    Frame();
    EXPECT_EQ(renderer.DrawnFrames(), 3);

    renderer.SetDrawOnlyWhenRead(false);
    Frame();
    Frame();
    EXPECT_EQ(renderer.DrawnFrames(), 5);
}

}  // namespace

namespace {

// A scaled picture's prepared copy is kept from its second frame on, within the limit of bytes kept: under a limit
// smaller than the copy it is made anew for every frame, and the screen is the same either way.
TEST_F(HeadlessRender, PreparedCopiesAreKeptWithinTheirLimitAndLookTheSameEitherWay) {
    SpriteRenderer& half = AddSprite("Half", HalfAndHalf(Color{1, 0, 0, 1}, Color{0, 0, 1, 0.5f}), {0, 0, 0});
    half.color = Color{1.0f, 0.8f, 0.6f, 1.0f};  // tinted: a copy to prepare (100 x 100 pixels)
    Frame();
    Frame();
    Frame();
    EXPECT_GT(graphics->PreparedBytes(), 100u * 100u * 4u) << "kept once drawn in a frame before";
    const Bitmap kept = Screen();
    graphics->SetPreparedLimit(20000);
    EXPECT_EQ(graphics->PreparedBytes(), 0u) << "a lower limit drops the copies kept";
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(graphics->PreparedBytes(), 0u) << "the copy is larger than the limit";
    }
    const Bitmap made = Screen();
    ASSERT_EQ(kept.Width(), made.Width());
    EXPECT_TRUE(std::equal(kept.Data(), kept.Data() + kept.Pitch() * kept.Height(), made.Data()));
    EXPECT_EQ(At(made, 80, 200), (Rgb{255, 0, 0}));
}

// Art opened from a file knows its size at once and is decoded only when drawn; once the renderer has it, the copy
// in main memory is gone, and a new renderer (a new headless screen) decodes the file again.
TEST_F(HeadlessRender, OpenedPicturesAreDecodedWhenFirstDrawnAndDropTheirCopyAfterUpload) {
    const auto folder = FreshFolder("lazy-texture");
    Bitmap picture(20, 10, Bitmap::Format::Rgba32);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = picture.PixelAt(x, y);
            p[0] = x < 10 ? 255 : 0, p[1] = 0, p[2] = x < 10 ? 0 : 255, p[3] = 255;
        }
    }
    ASSERT_TRUE(picture.SavePng(folder / "half.png"));
    auto texture = Texture::Open(folder / "half.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 20);
    EXPECT_EQ(texture->Height(), 10);
    EXPECT_FALSE(texture->IsResident()) << "nothing decoded before it is needed";
    texture->filterMode = Texture::FilterMode::Point;
    AddSprite("Half", Sprite::Create(texture, {0.5f, 0.5f}, 10.0f), {0, 0, 0});  // 2 x 1 units
    Frame();
    Bitmap b = Screen();
    EXPECT_EQ(At(b, 60, 200), red);
    EXPECT_EQ(At(b, 140, 200), blue);
    EXPECT_TRUE(texture->IsOpaque());
    EXPECT_FALSE(texture->IsResident()) << "the renderer holds the pixels, main memory does not";
    graphics->Resize(100, 200);  // a new software renderer: the file is decoded again
    Frame();
    b = Screen();
    EXPECT_EQ(At(b, 30, 100), red);
    EXPECT_EQ(At(b, 70, 100), blue);
    EXPECT_EQ(texture->Pixels()[0], 255) << "read on demand";
    EXPECT_EQ(texture->Pixels()[2], 0);

    // A missing file is reported at once; a damaged one when it is first drawn, then it draws nothing.
    LogCapture log;
    EXPECT_EQ(Texture::Open(folder / "missing.png"), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
    WriteCutPicture(folder / "damaged.png");
    auto broken = Texture::Open(folder / "damaged.png");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->Width(), 20);
    AddSprite("Broken", Sprite::Create(broken, {0.5f, 0.5f}, 10.0f), {0, 0, 0});
    Frame();
    Frame();
    EXPECT_EQ(log.errors.size(), 2u) << "reported once";
    b = Screen();
    EXPECT_EQ(At(b, 30, 100), red) << "the damaged picture is transparent";
    std::filesystem::remove_all(folder);
}

}  // namespace

// A turned opaque square keeps its whole area: the fast way samples it from its kept copy with a clear border, so
// its edges fade over a pixel on every side and the light they add up to is the square's area (less the blend's
// rounding down, under half a percent). A run's end trimmed a sample too far drops an edge's fading pixels: a side
// of the square looks cut. The plain way cuts its rim anyway, so it is only a floor here.
TEST_F(HeadlessRender, ATurnedOpaqueSquareKeepsItsWholeAreaOnEverySide) {
    auto texture = std::make_shared<Texture>(20, 20);
    std::vector<uint8_t> pixels(20 * 20 * 4, 255);
    texture->UpdatePixels(20, 20, pixels.data());
    texture->filterMode = Texture::FilterMode::Bilinear;
    SpriteRenderer& square = AddSprite("Square", Sprite::Create(texture, {0.5f, 0.5f}, 20.0f), {0, 0, 0});
    square.transform().localScale = {1.2f, 1.2f, 1};  // 120 x 120 pixels
    constexpr double area = 120.0 * 120.0;
    auto light = [](const Bitmap& b) {
        double sum = 0.0;
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x) sum += b.PixelAt(x, y)[1] / 255.0;
        }
        return sum;
    };
    for (float angle : {10.0f, 30.0f, 45.0f, 100.0f, 200.0f, 300.0f}) {
        SCOPED_TRACE(::testing::Message() << angle << " degrees");
        square.transform().localEulerAngles = {0, 0, angle};
        graphics->SetPlainDrawing(true);
        Frame();
        const double plain = light(Screen());
        graphics->SetPlainDrawing(false);
        Frame();  // makes the copy
        const Bitmap first = Screen();
        Frame();  // samples the kept one
        const Bitmap kept = Screen();
        EXPECT_EQ(LargestDifference(first, kept, [](int, int) { return false; }), 0);
        EXPECT_NEAR(light(kept), area, area * 0.007);
        EXPECT_GE(light(kept), plain);
    }
}
