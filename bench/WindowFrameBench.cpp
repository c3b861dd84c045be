// The ride's frame in a window against the same frame drawn headless, both in this process and on the main
// thread's CPU (the benchmarks' CPU column): the autoplay bot rides, each iteration one 1/60 s frame drawn (and, in
// the window, shown). Without a GPU (Xvfb) the window's frame is drawn in main memory as headless draws it and
// copied into the window's surface; what the window adds is that copy and handing the surface to the display.
// The window benchmark needs $DISPLAY (e.g. `xvfb-run -s "-screen 0 1080x1920x24" build/bin/vorlo_bench ...`).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchGame.h"

namespace {

void RideFrames(benchmark::State& state, bool inWindow) {
    if (inWindow && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display ($DISPLAY)");
        return;
    }
    BenchGame::Options options;
    options.folderName = "vorlo-window-bench";
    options.inWindow = inWindow;
    BenchGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("cannot open a window");
        return;
    }
    game.Play(2.0);  // past start-up and into the first run
    game.ResetFrameParts();
    for (auto _ : state) game.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["eventsCpuMs"] = game.EventsCpuMs() / frames;
    state.counters["presentCpuMs"] = game.PresentCpuMs() / frames;
}

// The same ride frame, 1080 x 1920, drawn headless and drawn and shown in a window.
void BM_RideFrameHeadless(benchmark::State& state) { RideFrames(state, false); }
void BM_RideFrameWindow(benchmark::State& state) { RideFrames(state, true); }
BENCHMARK(BM_RideFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_RideFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
