/*
 * Measures what a frame of the engine costs on a fixed, synthetic scene, without any game code.
 * BenchScene builds the scene, and each benchmark makes a fresh one, ticks it untimed so that
 * first-time work is done, and then times its loop. One benchmark times whole frames; the other
 * three time UI layout plus a hit test with nothing changed, with one button changed, and with a
 * full layout forced. Logging is silenced for the length of each benchmark.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/LayoutRebuilder.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/RenderSystem.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/UISystem.h"

using namespace engine;

namespace {

// A ride-sized scene at 1080 x 1920 on the headless (software) screen: 300 sprites (some turned, flipped,
// tinted, on a background larger than the screen) and 150 UI elements (images, buttons, texts).
struct BenchScene {
    // The order of these members matters: ui refers to input, and renderer to graphics and ui. The
    // scene holds plain pointers to the systems, so it comes last and is destroyed first.
    Input input;
    UISystem ui{input};
    std::unique_ptr<Graphics> graphics;
    std::unique_ptr<RenderSystem> renderer;
    Scene scene;

    BenchScene() {
        // Starts from the current profile and replaces the screen size alone. The profile is
        // global and is not put back, so it stays in force for later benchmarks in the same
        // process.
        Device::Profile profile = Device::Get();
        profile.screenWidth = 1080;
        profile.screenHeight = 1920;
        Device::Configure(profile);
        graphics = Graphics::CreateHeadless(1080, 1920);
        renderer = std::make_unique<RenderSystem>(*graphics, &ui);
        scene.AddSystem(&input);
        scene.AddSystem(&ui);
        scene.AddSystem(renderer.get());
        // A fixed seed gives the same positions and angles in every run, which keeps the figures
        // comparable.
        scene.GetRandom().SetSeed(7);

        auto& camera = scene.CreateObject("Camera").AddComponent<Camera>();
        camera.orthographicSize = 8.0f;
        auto background = Sprite::Create(Texture::Create(256, 512, Color::FromRgb(0x88CCEE)), {0.5f, 0.5f}, 16.0f);
        scene.CreateObject("Background").AddComponent<SpriteRenderer>().sprite = background;  // 16 x 32 units
        auto sprite = Sprite::Create(Texture::Create(64, 64, Color{1, 0.5f, 0.2f, 0.9f}), {0.5f, 0.5f}, 64.0f);
        // Starts at 1 because the background is already the first of the 300 sprites.
        for (int i = 1; i < 300; ++i) {
            GameObject& o = scene.CreateObject("Sprite" + std::to_string(i));
            // Braces evaluate left to right, so x is drawn before y and the random sequence does
            // not depend on the compiler.
            o.transform().localPosition = {scene.GetRandom().Range(-4.5f, 4.5f), scene.GetRandom().Range(-8.0f, 8.0f), 0};
            if (i % 5 == 0) o.transform().localEulerAngles = {0, 0, scene.GetRandom().Range(0.0f, 360.0f)};
            auto& r = o.AddComponent<SpriteRenderer>();
            r.sprite = sprite;
            // The different divisors mix the cases: sprite 105 is turned, flipped and half
            // transparent at once, while sprite 1 is none of these. All of them share one texture.
            r.flipX = i % 3 == 0;
            r.sortingOrder = i % 4;
            r.color = Color{1, 1, 1, i % 7 == 0 ? 0.5f : 1.0f};
        }

        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        for (int i = 0; i < 50; ++i) {
            // A grid of 5 columns and 10 rows, the row coming from integer division. Button 7 has
            // column 2 and row 1, so x is 2 * 200 - 400 = 0 and y is 170 - 800 = -630. The steps
            // of 200 and 170 leave gaps of 20 between buttons of 180 by 150.
            const float x = static_cast<float>((i % 5) * 200 - 400), y = static_cast<float>((i / 5) * 170 - 800);
            GameObject& button = scene.CreateObject("Button" + std::to_string(i), &canvas);
            auto& rect = button.AddComponent<RectTransform>();
            rect.SetSizeDelta({180, 150});
            rect.SetAnchoredPosition({x, y});
            button.AddComponent<Image>().color = Color::FromRgb(0x2244AA);
            button.AddComponent<Button>();
            // Button, icon and label make three elements for each of the 50 rounds, hence 150. The
            // icon and label are children of the button, so resizing it affects them too.
            GameObject& icon = scene.CreateObject("Icon" + std::to_string(i), &button);
            icon.AddComponent<RectTransform>().SetSizeDelta({60, 60});
            auto& image = icon.AddComponent<Image>();
            image.sprite = sprite;
            image.type = Image::Type::Filled;
            image.fillAmount = 0.7f;
            GameObject& label = scene.CreateObject("Label" + std::to_string(i), &button);
            label.AddComponent<RectTransform>().Stretch();
            auto& text = label.AddComponent<Text>();
            text.text = "Item " + std::to_string(i);
            text.alignment = TextAnchor::LowerCenter;
            text.fontSize = 32;
        }
        scene.Start();
    }
};

void BM_HeadlessFrame300Sprites150Ui(benchmark::State& state) {
    Log::SetQuiet(true);
    BenchScene bench;
    for (int i = 0; i < 3; ++i) bench.scene.Tick(1.0 / 60.0);  // pictures of the texts made once
    for (auto _ : state) bench.scene.Tick(1.0 / 60.0);
    state.counters["ui"] = static_cast<double>(bench.ui.GraphicCount());
    state.counters["sprites"] = bench.renderer->DrawnRenderers();
    Log::SetQuiet(false);
}
BENCHMARK(BM_HeadlessFrame300Sprites150Ui)->Unit(benchmark::kMillisecond);

// The UI's share alone: layout of every canvas and a hit test of the pointer.
void BM_UiLayoutAndRaycast150Elements(benchmark::State& state) {
    Log::SetQuiet(true);
    BenchScene bench;
    // The first layout of the new scene falls in this tick, outside the timed loop.
    bench.scene.Tick(1.0 / 60.0);
    for (auto _ : state) {
        bench.ui.PrepareFrame(bench.scene);
        // The point is the centre of the 1080 by 1920 screen. DoNotOptimize keeps the compiler
        // from dropping a hit test whose result nobody reads.
        benchmark::DoNotOptimize(bench.ui.Raycast({540, 960}));
    }
    Log::SetQuiet(false);
}
BENCHMARK(BM_UiLayoutAndRaycast150Elements)->Unit(benchmark::kMicrosecond);

// The same with one button resized every frame (its subtree laid out again), and with a whole layout of the
// canvas every frame: what a frame costs when something changed, and what every frame cost before the UI laid
// out only what changed.
void BM_UiLayoutOneChangeAndRaycast150Elements(benchmark::State& state) {
    Log::SetQuiet(true);
    BenchScene bench;
    bench.scene.Tick(1.0 / 60.0);
    // Looked up once, so that the search by name is not part of the timing.
    RectTransform* button = bench.scene.Find("Button7")->GetComponent<RectTransform>();
    int frame = 0;
    // The pass count is shared and already includes the set-up's layouts, so only the difference
    // from here belongs to the loop.
    const size_t before = LayoutRebuilder::PassCount();
    for (auto _ : state) {
        // The width alternates between 181 and 180, starting with 181 against the initial 180, so
        // every iteration brings a real change.
        button->SetSizeDelta({180.0f + static_cast<float>(++frame % 2), 150.0f});
        bench.ui.PrepareFrame(bench.scene);
        benchmark::DoNotOptimize(bench.ui.Raycast({540, 960}));
    }
    state.counters["layoutsPerFrame"] =
        static_cast<double>(LayoutRebuilder::PassCount() - before) / static_cast<double>(state.iterations());
    Log::SetQuiet(false);
}
BENCHMARK(BM_UiLayoutOneChangeAndRaycast150Elements)->Unit(benchmark::kMicrosecond);

void BM_UiWholeLayoutAndRaycast150Elements(benchmark::State& state) {
    Log::SetQuiet(true);
    BenchScene bench;
    bench.scene.Tick(1.0 / 60.0);
    for (auto _ : state) {
        // PrepareFrame still runs after this forced layout, so the time holds both, and the result
        // compares directly with the two benchmarks above.
        for (Canvas* canvas : bench.ui.Canvases()) {
            LayoutRebuilder::LayoutCanvas(*canvas, Device::ScreenWidth(), Device::ScreenHeight());
        }
        bench.ui.PrepareFrame(bench.scene);
        benchmark::DoNotOptimize(bench.ui.Raycast({540, 960}));
    }
    Log::SetQuiet(false);
}
BENCHMARK(BM_UiWholeLayoutAndRaycast150Elements)->Unit(benchmark::kMicrosecond);

}  // namespace
