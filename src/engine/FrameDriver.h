#pragma once
#include <cstdint>
#include <functional>

namespace engine {

class Scene;
class FramePresenter;

// Drives Scene::Tick. Both modes run the same loop with the same order of hooks:
// - headless fixed step: exactly 1/60 s of real and game time per frame, as fast as the machine allows;
// - real time: the measured frame time, paced to the target frame rate (vsync where the presenter has it).
// Stops after maxFrames frames (when set), when Device::RequestQuit was called, or when the window closed; then
// calls finished with the number of frames run.
//
// On the desktop Run returns once finished has run. In a browser the page's thread must go back to the browser
// after every frame (it paints and delivers events only then): the frames run from the browser's animation
// callback (headless: as fast as it lets them), Run never returns to its caller, and everything on the caller's
// stack stays where it is until finished has run.
class FrameDriver {
public:
    struct Options {
        bool headless = false;
        int64_t maxFrames = -1;   // -1: no limit
        double targetFrameRate = 60.0;
        bool syncEveryChange = false;  // headless too syncs the profile at each change (SettingsStore::SetSyncSpan)
    };
    using Finished = std::function<void(int64_t frames)>;

    // Returns the number of frames run (desktop).
    static int64_t Run(Scene& scene, const Options& options, FramePresenter* presenter, Finished finished = {});
    static constexpr double headlessFrameSeconds = 1.0 / 60.0;
    // Real time the sync of the profile's changes made by headless frames may wait (SettingsStore::SetSyncSpan).
    static constexpr double headlessSyncSeconds = 0.05;
};

}  // namespace engine
