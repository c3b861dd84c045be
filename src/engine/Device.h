#pragma once
#include <functional>
#include <string>

namespace engine {

// What the game can ask of the device it runs on: screen, memory, language, density and graphics quality.
// One per process, like the phone itself. The app fills it from the real system and the command-line
// overrides (--screen, --memory-mb, --lang, --dpi) before the scene is built; tests set it directly.
// The renderer listens for resolution and quality changes.
class Device {
public:
    struct Profile {
        int screenWidth = 1080;
        int screenHeight = 1920;
        int systemMemoryMB = 4096;
        std::string systemLanguage = "en";  // ISO 639-1 code, lower case
        float dpi = 0.0f;                    // 0 when the device reports none; else within a phone's range
        int qualityLevel = 2;                // the project's starting quality level
    };

    // The densities of real phones' screens: a density given or reported outside is taken as the nearer end
    // (sizes in inches, the test banner's among them, follow it).
    static constexpr float minDpi = 72.0f;
    static constexpr float maxDpi = 800.0f;
    static float PhoneDpi(float dpi);

    static const Profile& Get();
    // A new profile; a density still to come (SetDpiSource) is dropped.
    static void Configure(const Profile& profile);
    // The display's density when it is known only later (the window reaches the display on a helper thread): the
    // first read of Dpi (or Get) takes it from source, waiting for it; empty: none to come. Main thread.
    static void SetDpiSource(std::function<float()> source);

    static int ScreenWidth();
    static int ScreenHeight();
    static int SystemMemoryMB();
    static const std::string& SystemLanguage();
    static float Dpi();

    // Changes the render resolution at run time (the low-memory step). fullScreen is kept for the record.
    static void SetResolution(int width, int height, bool fullScreen);

    static int QualityLevel();
    static void SetQualityLevel(int level);
    static constexpr int qualityLevelCount = 3;

    // Called on the main thread after SetResolution / SetQualityLevel. One listener each (the renderer).
    static void OnResolutionChanged(std::function<void(int width, int height)> listener);
    static void OnQualityChanged(std::function<void(int level)> listener);

    // App settings the window and the frame driver follow (the hub sets them at its creation).
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();
    static void SetRunInBackground(bool run);
    static bool RunInBackground();
    static void SetMultiTouchEnabled(bool enabled);
    static bool MultiTouchEnabled();
    static void SetScreenNeverSleeps(bool neverSleeps);
    static bool ScreenNeverSleeps();

    // Asks the engine to end the application at the end of the current frame.
    static void RequestQuit();
    static bool QuitRequested();
    static void ClearQuitRequest();

    // The system's low-memory warning: the window raises it (SDL_APP_LOWMEMORY); one handler (the hub).
    static void OnLowMemory(std::function<void()> handler);
    static void RaiseLowMemory();

    // Drops textures and sounds that nothing references any more.
    static void UnloadUnusedAssets();
    static void OnUnloadUnusedAssets(std::function<void()> handler);
};

}  // namespace engine
