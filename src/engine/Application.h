#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class FirstFrameLoader;
class Graphics;
class Input;
class InputScriptPlayer;
class RenderSystem;
class Scene;
class ScreenshotSchedule;
class UISystem;
class Window;

// The app shell: reads the command line, fills the device profile and the data folders, opens the window or
// the headless screen, builds the scene through the game's builder and runs the frame loop.
//
//   Application app;
//   app.AddFlagHandler(...);                   // flags of other subsystems, before parsing
//   if (int code = app.ParseCommandLine(argc, argv); code >= 0) return code;
//   if (int code = app.Start(); code != 0) return code;
//   ... start-up that needs the device and the screen (the configuration's initialisation) ...
//   return app.Run(BuildGameScene);
//
// Exit codes: 0 normal end, 1 no display to open a window on, 2 bad command line, 3 a failed input script.
class Application {
public:
    struct Options {
        std::string dataDir;                 // --data-dir; empty: the per-user folder
        bool headless = false;               // --headless
        bool drawEveryFrame = false;         // --draw-every-frame (headless draws only the frames it reads)
        bool syncEveryChange = false;        // --sync-every-change (headless syncs its changes a few times a second)
        int64_t frames = -1;                 // --frames; -1: no limit
        int screenWidth = 1080;              // --screen WxH
        int screenHeight = 1920;
        std::optional<int> memoryMB;         // --memory-mb
        std::optional<std::string> language; // --lang
        std::optional<float> dpi;            // --dpi
        std::optional<uint64_t> seed;        // --seed
        float windowScale = 0.0f;            // --window-scale; 0: fit the desktop
        std::vector<std::pair<double, std::string>> screenshots;  // --screenshot-at SECONDS:PATH
        std::string scriptPath;              // --script
    };

    // Parses one flag of another subsystem: false when the flag is not its own; true with error set when the
    // value is bad.
    using FlagParser = std::function<bool(std::string_view flag, std::string_view value, std::string& error)>;
    using SceneBuilder = std::function<void(Scene& scene, Application& app)>;

    static constexpr int exitNoDisplay = 1;
    static constexpr int exitUsage = 2;
    static constexpr int exitScriptFailed = 3;

    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // The running application (null before construction and after destruction).
    static Application* Current();

    // A handler for further flags (--autoplay, --runs N, the platform's flags). takesValue says whether a flag
    // of the handler reads the next argument; helpLines go into --help.
    void AddFlagHandler(FlagParser parser, std::function<bool(std::string_view flag)> takesValue,
                        std::vector<std::string> helpLines);
    // One flag: valueName empty for a switch. apply gets the value ("" for a switch) and sets error when bad.
    void AddFlag(std::string flag, std::string valueName, std::string help,
                 std::function<bool(std::string_view value, std::string& error)> apply);

    // -1 to go on; otherwise the exit code (0 after --help, which prints the usage to stdout; 2 after a bad
    // command line, which prints the problem and the usage to stderr). Accepts "--flag value" and "--flag=value".
    int ParseCommandLine(int argc, char** argv);
    int ParseCommandLine(const std::vector<std::string>& arguments);
    const Options& options() const { return opts; }
    std::string Usage() const;

    // Device profile (system values, then the flags), data folders, the window or headless screen, the scene and
    // the engine's systems (input, UI, rendering, screenshots, the script). 0 when ready, else the exit code.
    int Start();
    // Builds the scene and runs frames until the frame limit, a quit request or the window closing; then ends
    // the scene and calls ended with the exit code (the caller's own clean-up). Returns the exit code. In a
    // browser Run never returns (the frames run from the browser's callbacks, see FrameDriver): the page's game
    // exits with the code once ended has run, and what the caller's stack holds stays valid until then.
    int Run(const SceneBuilder& builder, const std::function<void(int code)>& ended = {});

    Scene& scene() { return *scenePtr; }
    Input& input();
    UISystem& ui() { return *uiSystem; }
    Graphics* graphics() const;
    InputScriptPlayer* scriptPlayer() const { return script.get(); }
    int64_t FramesRun() const { return framesRun; }

private:
    struct FlagHandler {
        FlagParser parse;
        std::function<bool(std::string_view)> takesValue;
        std::vector<std::string> help;
    };
    bool ParseOwnFlag(std::string_view flag, std::string_view value, std::string& error);
    static bool OwnFlagTakesValue(std::string_view flag, bool& known);
    void Shutdown();
    // After the last frame: the exit code, the scene ended.
    int Finish(int64_t frames);

    Options opts;
    std::vector<FlagHandler> handlers;
    bool started = false;
    std::unique_ptr<Window> window;
    std::unique_ptr<Graphics> headlessGraphics;
    std::unique_ptr<Scene> scenePtr;
    std::unique_ptr<UISystem> uiSystem;
    std::unique_ptr<FirstFrameLoader> firstFrameLoader;
    std::unique_ptr<RenderSystem> renderSystem;
    std::unique_ptr<ScreenshotSchedule> screenshotSchedule;
    std::unique_ptr<InputScriptPlayer> script;
    int64_t framesRun = 0;
};

}  // namespace engine
