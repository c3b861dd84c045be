#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/TextLayout.h"

namespace {
// Lays out one unbroken word of state.range(0) letters in a 600-pixel box and draws its picture cut to that
// box: the time per letter stays flat as the word grows (the layout is linear, the picture bounded).
void BM_TextLayoutOfOneLongWord(benchmark::State& state) {
    if (!TTF_WasInit()) TTF_Init();
    auto font = engine::Font::Open(engine::Font::SystemFallback(), 40);
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    const std::string word(static_cast<size_t>(state.range(0)), 'w');
    engine::TextLayout layout;
    std::vector<uint8_t> rgba;
    for (auto _ : state) {
        layout.Build(*font, word, 600, 1.0f);
        layout.Rasterize(*font, word, engine::HorizontalAlignment::Left, rgba, 1200, 400);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextLayoutOfOneLongWord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
