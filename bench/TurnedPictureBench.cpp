// The turned-picture sampler of the software renderer alone, at the prize wheel's size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Bitmap.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// An 820 x 820 disc of four coloured quarters with a soft rim, drawn onto the headless 1080 x 1920 screen at an
// angle that changes every frame (the fast way: sampled from its kept upright copy), the frame's clear included.
void BM_TurnedWheelPicture(benchmark::State& state) {
    Log::SetQuiet(true);
    std::unique_ptr<Graphics> graphics = Graphics::CreateHeadless(1080, 1920);
    constexpr int size = 820;
    Bitmap disc(size, size, Bitmap::Format::Rgba32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0, r = std::hypot(dx, dy);
            uint8_t* p = disc.PixelAt(x, y);
            const int quarter = (dx >= 0) * 2 + (dy >= 0);
            p[0] = static_cast<uint8_t>(60 * quarter + 40);
            p[1] = static_cast<uint8_t>(200 - 50 * quarter);
            p[2] = static_cast<uint8_t>((x * 7 + y * 3) & 0xff);
            p[3] = static_cast<uint8_t>(std::clamp((size / 2.0 - r) * 255.0, 0.0, 255.0));
        }
    }
    std::shared_ptr<Texture> texture = Texture::FromBitmap(disc);
    const Rect source{0, 0, size, size};
    double angle = 0.3;
    for (auto _ : state) {
        graphics->BeginFrame(Color::FromRgb(0x202040));
        const double cx = 540.0, cy = 1060.0;
        const double c = std::cos(angle) * size / 2, s = std::sin(angle) * size / 2;
        const Vector2 corners[4] = {{static_cast<float>(cx - c + s), static_cast<float>(cy - s - c)},
                                    {static_cast<float>(cx + c + s), static_cast<float>(cy + s - c)},
                                    {static_cast<float>(cx + c - s), static_cast<float>(cy + s + c)},
                                    {static_cast<float>(cx - c - s), static_cast<float>(cy - s + c)}};
        graphics->DrawQuad(*texture, source, corners, Color::White());
        graphics->EndFrame();
        angle += 0.05;
    }
    Log::SetQuiet(false);
}
BENCHMARK(BM_TurnedWheelPicture)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
