#include "engine/FrameDriver.h"

#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/eventloop.h>
#endif

#include "engine/Device.h"
#include "engine/FramePresenter.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;

struct Loop {
    Scene* scene = nullptr;
    FrameDriver::Options options;
    FramePresenter* presenter = nullptr;
    FrameDriver::Finished finished;
    Clock::time_point last;
    int64_t frames = 0;
};

// One frame of the loop; false once the loop has ended (nothing more is run).
bool Step(Loop& loop) {
    const FrameDriver::Options& options = loop.options;
    if (options.maxFrames >= 0 && loop.frames >= options.maxFrames) return false;
    if (loop.presenter && !loop.presenter->PumpEvents()) return false;
    if (Device::QuitRequested()) return false;
    double delta = FrameDriver::headlessFrameSeconds;
    const auto frameStart = Clock::now();
    if (!options.headless) {
        delta = std::chrono::duration<double>(frameStart - loop.last).count();
        if (loop.frames == 0) delta = 1.0 / options.targetFrameRate;
        loop.last = frameStart;
    }
    loop.scene->Tick(delta);
    ++loop.frames;
    if (loop.presenter) loop.presenter->Present();
    if (Device::QuitRequested()) return false;
#ifndef __EMSCRIPTEN__
    if (!options.headless && !(loop.presenter && loop.presenter->HasVsync())) {
        const auto frameBudget = std::chrono::duration<double>(1.0 / options.targetFrameRate);
        auto elapsed = Clock::now() - frameStart;
        if (elapsed < frameBudget) std::this_thread::sleep_for(frameBudget - elapsed);
    }
#endif
    return true;
}

#ifdef __EMSCRIPTEN__
// The browser's callback: one frame, or headless as many as fit in a few milliseconds (the page still answers).
void BrowserFrame(void* context) {
    auto& loop = *static_cast<Loop*>(context);
    const auto start = Clock::now();
    bool more = true;
    do {
        more = Step(loop);
    } while (more && loop.options.headless && Clock::now() - start < std::chrono::milliseconds(12));
    if (more) return;
    emscripten_cancel_main_loop();
    if (loop.finished) loop.finished(loop.frames);
}
#endif
}  // namespace

int64_t FrameDriver::Run(Scene& scene, const Options& options, FramePresenter* presenter, Finished finished) {
#ifdef __EMSCRIPTEN__
    // Lives as long as the page: the browser calls back into it after Run has left.
    static Loop loop;
    loop = Loop{&scene, options, presenter, std::move(finished), Clock::now(), 0};
    emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, 0);
    if (options.headless) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    // Back to the browser without unwinding the callers' frames: what they hold stays valid for the frames.
    emscripten_unwind_to_js_event_loop();
#else
    Loop loop{&scene, options, presenter, std::move(finished), Clock::now(), 0};
    // Headless frames are seen by nobody while they are made: their changes are synced a few times a second.
    SettingsStore::SetSyncSpan(options.headless && !options.syncEveryChange ? headlessSyncSeconds : 0.0);
    while (Step(loop)) {
    }
    SettingsStore::SetSyncSpan(0.0);  // syncs what is left
    if (loop.finished) loop.finished(loop.frames);
    return loop.frames;
#endif
}

}  // namespace engine
