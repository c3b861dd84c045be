#pragma once

namespace engine {

// Settings of the running app that the game changes at run time (the hub sets them at its creation).
// The window applies them every frame; headless runs ignore them.
class AppSettings {
public:
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);  // 60 by default
    // Keep running while the window is minimised (off: the frame loop waits until it is shown again).
    static bool RunInBackground();
    static void SetRunInBackground(bool value);
    // Keep the screen saver from starting while the game runs (on by default).
    static bool ScreenNeverSleeps();
    static void SetScreenNeverSleeps(bool value);
    static void SetMultiTouchEnabled(bool value);  // Input::Main()
    static void Reset();
};

}  // namespace engine
