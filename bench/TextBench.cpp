#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/AssetCache.h"
#include "engine/Font.h"
#include "engine/Text.h"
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

// Best fit of nine texts (en, tr, es) in four boxes each, 36 searches over sizes 10 to 90, as the first screen's
// labels are fitted at start. Each round starts on fonts closed by the asset cache (the one face per file on which
// the sizes tried are measured stays open, as it does in the game); the time is per round.
void BM_TextBestFit(benchmark::State& state) {
    if (!TTF_WasInit()) TTF_Init();
    const char* texts[] = {
        "Jump when the bar is full!",
        "Please enter a username with letters and digits only.",
        "No video is available right now. Please try again later.",
        "Hareket için dokun, çift dokun ya da basılı tut!",
        "Lütfen yalnızca harf ve rakamlardan oluşan bir kullanıcı adı gir.",
        "Şu anda video yok. Lütfen daha sonra tekrar dene.",
        "¡Toca, toca dos veces o mantén pulsado para hacer trucos!",
        "No te quedan tiradas. ¡Mira un vídeo para conseguir una tirada gratis!",
        "Ahora mismo no hay ningún vídeo disponible. Inténtalo más tarde.",
    };
    struct Box {
        float width, height;
        bool wrap;
    };
    const Box boxes[] = {{300, 120, true}, {520, 260, true}, {700, 60, false}, {160, 400, true}};
    const std::string font = engine::Font::SystemFallback().string();
    long sizes = 0;
    for (auto _ : state) {
        for (const char* text : texts) {
            for (const Box& box : boxes) {
                engine::Text label;
                label.text = text;
                label.font = font;
                label.wrap = box.wrap;
                label.resizeTextForBestFit = true;
                label.resizeTextMinSize = 10;
                label.resizeTextMaxSize = 90;
                sizes += label.FittedFontSize(box.width, box.height, 1.0f);
            }
        }
        state.PauseTiming();
        engine::AssetCache::UnloadUnused();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sizes);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(texts) * std::size(boxes)));
}
BENCHMARK(BM_TextBestFit)->Unit(benchmark::kMillisecond);
}  // namespace
