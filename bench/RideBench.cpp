// The ride as a player's phone runs it: the whole game scene played by the autoplay bot, headless, one 1/60 s frame
// per iteration. Reports game seconds simulated per wall second (with and without drawing), the frame's CPU time
// (the benchmark's time per iteration) and the process's peak memory; the prize wheel's frame drawn; the heap
// allocations per ride frame, drawing included, counted on malloc (so operator new, the C libraries and SDL too),
// split into the game's own and those made inside SDL's renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "BenchGame.h"
#include "support/AllocationCounter.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Transform.h"
#include "meta/SpinWheel.h"
#include "scene/GameScene.h"

namespace {

// The ride's game, drawn or not, on the default phone or one of memoryMB.
BenchGame::Options RideOptions(bool draw, int memoryMB = 0) {
    BenchGame::Options options;
    options.folderName = "vorlo-ride-bench";
    options.draw = draw;
    options.memoryMB = memoryMB;
    // The screen current as the game's is (the default): a run's start hands the worn skater's poses to the
    // renderer through it, as in the game, so a pose is not first decoded mid-ride.
    return options;
}

void RideFrames(benchmark::State& state, bool draw, bool plain = false, int memoryMB = 0) {
    BenchGame game(RideOptions(draw, memoryMB));
    if (game.Graphics()) game.Graphics()->SetPlainDrawing(plain);
    game.Play(2.0);  // past start-up and into the first run
    for (auto _ : state) game.Frame();
    // One iteration is 1/60 s of game time.
    state.counters["gameSecondsPerWallSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    state.counters["peakMemoryMB"] = BenchGame::PeakMemoryMB();
    if (game.Graphics()) {
        state.counters["preparedMB"] = static_cast<double>(game.Graphics()->PreparedBytes()) / (1 << 20);
        state.counters["screenPixelsM"] =
            static_cast<double>(game.Graphics()->Width()) * game.Graphics()->Height() / 1e6;
    }
}

void BM_AutoplayFrameWithoutDrawing(benchmark::State& state) { RideFrames(state, false); }
void BM_AutoplayFrameWithDrawing(benchmark::State& state) { RideFrames(state, true); }
// The same drawn the plain way (every copy scaled and tinted anew by SDL's software renderer).
void BM_AutoplayFrameWithPlainDrawing(benchmark::State& state) { RideFrames(state, true, true); }
// On a low-memory phone (1000 MB): its screen at 771 x 1371, the scene drawn at 0.75 of it and scaled up; the fast
// way and the plain way.
void BM_AutoplayFrameLowMemoryPhone(benchmark::State& state) { RideFrames(state, true, false, 1000); }
void BM_AutoplayFrameLowMemoryPhonePlainDrawing(benchmark::State& state) { RideFrames(state, true, true, 1000); }

BENCHMARK(BM_AutoplayFrameWithoutDrawing)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_AutoplayFrameWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_AutoplayFrameWithPlainDrawing)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_AutoplayFrameLowMemoryPhone)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_AutoplayFrameLowMemoryPhonePlainDrawing)->Unit(benchmark::kMillisecond)->Iterations(300);

// The prize wheel turning, drawn at 1080 x 1920: the bot plays until the wheel spins, then each iteration is one
// drawn frame of the turning wheel over its backdrop.
void PrizeWheelFrames(benchmark::State& state, bool plain) {
    BenchGame game(RideOptions(true));
    game.Graphics()->SetPlainDrawing(plain);
    GameScene& scene = game.Game();
    for (int i = 0; i < 60 * 120; ++i) {
        if (scene.spinWheelPopup && scene.spinWheelPopup->activeInHierarchy() && scene.spinWheel &&
            scene.spinWheel->spinning) {
            break;
        }
        game.Frame();
    }
    if (!scene.spinWheel || !scene.spinWheel->spinning) {
        state.SkipWithError("the wheel never turned");
        return;
    }
    // The frames while the popup still grows (its panel and everything on it at a new size each frame), and after.
    const engine::Transform& panel = scene.spinWheelPopup->FindChild("SpinWheelPanel")->transform();
    double openingSeconds = 0.0, standingSeconds = 0.0;
    int openingFrames = 0;
    for (auto _ : state) {
        const bool opening = std::fabs(panel.localScale.x - 1.0f) > 1e-4f;
        const auto start = std::chrono::steady_clock::now();
        game.Frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        (opening ? openingSeconds : standingSeconds) += seconds;
        openingFrames += opening;
    }
    const int standingFrames = static_cast<int>(state.iterations()) - openingFrames;
    state.counters["stillSpinning"] = scene.spinWheel->spinning ? 1 : 0;
    state.counters["openingFrames"] = openingFrames;
    state.counters["openingFrameMs"] = openingFrames ? openingSeconds * 1e3 / openingFrames : 0.0;
    state.counters["standingFrameMs"] = standingFrames ? standingSeconds * 1e3 / standingFrames : 0.0;
}
void BM_PrizeWheelFrameWithDrawing(benchmark::State& state) { PrizeWheelFrames(state, false); }
void BM_PrizeWheelFramePlainDrawing(benchmark::State& state) { PrizeWheelFrames(state, true); }
BENCHMARK(BM_PrizeWheelFrameWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_PrizeWheelFramePlainDrawing)->Unit(benchmark::kMillisecond)->Iterations(60);

// Ten seconds of the bot's play with drawing, after the first run of a level: allocations per frame, the game's own (everything not
// made inside SDL's renderer) and SDL's; and those of the ride frames alone (a run under way before and after the
// frame: the rider on, the run neither ended nor crashed, not paused), which should be none.
void BM_AllocationsPerRideFrame(benchmark::State& state) {
    BenchGame game(RideOptions(true));
    // Warm-up: the tutorial (a new profile rides it first) and the first run of a level, to its end: every screen of
    // the ride has been seen (loaded on first use).
    if (!game.PlayThroughFirstRun(60 * 180)) {
        state.SkipWithError("the bot never rode a level");
        return;
    }
    for (auto _ : state) {
        int64_t gameTotal = 0, sdlTotal = 0, framesAllocating = 0;
        int64_t rideFrames = 0, rideTotal = 0, rideFramesAllocating = 0;
        for (int i = 0; i < 600; ++i) {
            const bool wasUnderWay = game.RideUnderWay();
            AllocationCounter::Start();
            game.Frame();
            const long allocations = AllocationCounter::Stop();
            gameTotal += allocations;
            sdlTotal += AllocationCounter::SdlCount();
            framesAllocating += allocations > 0;
            if (wasUnderWay && game.RideUnderWay()) {
                ++rideFrames;
                rideTotal += allocations;
                rideFramesAllocating += allocations > 0;
            }
        }
        state.counters["gameAllocationsPerFrame"] = static_cast<double>(gameTotal) / 600.0;
        state.counters["framesWithGameAllocations"] = static_cast<double>(framesAllocating);
        state.counters["sdlAllocationsPerFrame"] = static_cast<double>(sdlTotal) / 600.0;
        state.counters["rideFrames"] = static_cast<double>(rideFrames);
        state.counters["gameAllocationsPerRideFrame"] =
            rideFrames ? static_cast<double>(rideTotal) / static_cast<double>(rideFrames) : 0.0;
        state.counters["rideFramesWithGameAllocations"] = static_cast<double>(rideFramesAllocating);
    }
}
BENCHMARK(BM_AllocationsPerRideFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {
// A real ride of 60 s (3,600 ride frames of the bot's runs after the tutorial and a first run: every screen of the
// ride seen), drawn: the game's allocations on those frames, which must be none (the benchmark fails otherwise),
// beside SDL's own (its renderer; in a window also the events read and the present) on the same frames. /Window
// draws and shows each frame in a window of the screen's size (needs $DISPLAY, e.g. under xvfb-run).
void BM_AllocationsOverARealRide(benchmark::State& state, bool inWindow) {
    if (inWindow && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display ($DISPLAY)");
        return;
    }
    BenchGame::Options options = RideOptions(true);
    options.inWindow = inWindow;
    BenchGame game(options);
    if (!game.Ready()) {
        state.SkipWithError("cannot open a window");
        return;
    }
    if (!game.PlayThroughFirstRun(60 * 180)) {
        state.SkipWithError("the bot never rode a level");
        return;
    }
    for (auto _ : state) {
        int64_t rideFrames = 0, gameTotal = 0, sdlTotal = 0, framesAllocating = 0;
        std::string first;
        for (int i = 0; i < 60 * 600 && rideFrames < 60 * 60; ++i) {
            const bool wasUnderWay = game.RideUnderWay();
            AllocationCounter::Start();
            game.Frame();
            const long allocations = AllocationCounter::Stop();
            if (!wasUnderWay || !game.RideUnderWay()) continue;
            ++rideFrames;
            gameTotal += allocations;
            sdlTotal += AllocationCounter::SdlCount();
            framesAllocating += allocations > 0;
            if (allocations > 0 && framesAllocating <= 6) first += AllocationCounter::FirstStacks();
        }
        state.counters["rideSeconds"] = static_cast<double>(rideFrames) / 60.0;
        state.counters["gameAllocations"] = static_cast<double>(gameTotal);
        state.counters["rideFramesWithGameAllocations"] = static_cast<double>(framesAllocating);
        state.counters["sdlAllocationsPerRideFrame"] =
            rideFrames ? static_cast<double>(sdlTotal) / static_cast<double>(rideFrames) : 0.0;
        if (gameTotal > 0) {
            const std::string error = "the ride allocated " + std::to_string(gameTotal) + " times on " +
                                      std::to_string(framesAllocating) + " of " + std::to_string(rideFrames) +
                                      " ride frames (SDL's: " + std::to_string(sdlTotal) + "); the first:\n" + first;
            state.SkipWithError(error.c_str());
        }
        if (rideFrames < 60 * 60) state.SkipWithError("less than 60 s of riding");
    }
}
BENCHMARK_CAPTURE(BM_AllocationsOverARealRide, Headless, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_AllocationsOverARealRide, Window, true)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
