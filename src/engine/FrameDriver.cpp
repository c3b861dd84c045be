/*
 * Repeats one cycle until the frame limit or a quit: pump events, measure the time, tick the
 * scene, present, then sleep off the rest of the frame's budget.
 */
#include "engine/FrameDriver.h"

#include <chrono>
#include <thread>

#include "engine/Device.h"
#include "engine/FramePresenter.h"
#include "engine/Scene.h"

namespace engine {

int64_t FrameDriver::Run(Scene& scene, const Options& options, FramePresenter* presenter) {
    using Clock = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::duration<double>(1.0 / options.targetFrameRate);
    auto last = Clock::now();
    int64_t frames = 0;
    while (options.maxFrames < 0 || frames < options.maxFrames) {
        if (presenter && !presenter->PumpEvents()) break;
        if (Device::QuitRequested()) break;
        double delta = headlessFrameSeconds;
        auto frameStart = Clock::now();
        if (!options.headless) {
            delta = std::chrono::duration<double>(frameStart - last).count();
            // No earlier frame exists to measure from, so the first one gets the nominal time.
            if (frames == 0) delta = 1.0 / options.targetFrameRate;
            last = frameStart;
        }
        scene.Tick(delta);
        ++frames;
        if (presenter) presenter->Present();
        if (Device::QuitRequested()) break;
        if (!options.headless && !(presenter && presenter->HasVsync())) {
            // At 60 frames per second the budget is about 16.7 ms: after 5 ms of work the loop
            // sleeps about 11.7 ms, after 20 ms not at all.
            auto elapsed = Clock::now() - frameStart;
            if (elapsed < frameBudget) std::this_thread::sleep_for(frameBudget - elapsed);
        }
    }
    return frames;
}

}  // namespace engine
