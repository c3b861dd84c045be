// The first opening of each screen the menu leads to (the market, the prize wheel, the settings, the first ride),
// headless and drawn at 1080x1920 as a window draws every frame: the frame the press opens it in and the few after
// it (the popup's entrance), timed each. Reports the longest of those frames (`openingFrameMs`, a window's budget is
// 16.7 ms) and the second opening of the same screen beside it (`againFrameMs`), after the menu idled 3 s first.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchGame.h"

namespace {

void FirstOpening(benchmark::State& state, const char* open, const char* close) {
    double first = 0.0, again = 0.0;
    for (auto _ : state) {
        BenchGame::Options options;
        options.folderName = "vorlo-opening-bench";
        options.bot = false;
        options.pastTutorial = true;
        BenchGame game(options);
        game.Play(3.0);
        first = game.Press(open, 20);
        if (first < 0.0) {
            state.SkipWithError((std::string("no ") + open + " to press").c_str());
            return;
        }
        if (close) {
            game.Play(1.0);
            game.Press(close, 30);
            game.Play(3.0);
            again = game.Press(open, 20);
        }
    }
    state.counters["openingFrameMs"] = first;
    if (close) state.counters["againFrameMs"] = again;
}
BENCHMARK_CAPTURE(FirstOpening, Market, "MarketButton", "MarketCloseButton")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FirstOpening, Wheel, "WheelButton", "SpinCloseButton")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FirstOpening, Settings, "SettingsButton", "SettingsCloseButton")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FirstOpening, Ride, "PlayButton", nullptr)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
