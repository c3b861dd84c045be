#pragma once
#include <cstdint>

namespace engine {

class Scene;
class FramePresenter;

// Drives Scene::Tick. Both modes run the same loop with the same order of hooks:
// - headless fixed step: exactly 1/60 s of real and game time per frame, as fast as the machine allows;
// - real time: the measured frame time, paced to the target frame rate (vsync where the presenter has it).
// Stops after maxFrames frames (when set), when Device::RequestQuit was called, or when the window closed.
class FrameDriver {
public:
    struct Options {
        bool headless = false;
        int64_t maxFrames = -1;   // -1: no limit
        double targetFrameRate = 60.0;
    };

    // Returns the number of frames run.
    static int64_t Run(Scene& scene, const Options& options, FramePresenter* presenter);
    static constexpr double headlessFrameSeconds = 1.0 / 60.0;
};

}  // namespace engine
