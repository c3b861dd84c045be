#pragma once
// The whole game scene in this process, as the benchmarks play it: a new profile in a temporary data folder, the
// sound silent, the log quiet, the game's randomness seeded, frames of 1/60 s. Drawn headless (or not at all), or
// drawn and shown in a real window; played by the autoplay bot, or left on the menu for presses by name.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Device.h"

namespace engine {
class Graphics;
class RenderSystem;
class Scene;
class UISystem;
class Window;
}  // namespace engine
class AutoplayBot;
class GameScene;

class BenchGame {
public:
    struct Options {
        std::string folderName = "vorlo-bench";  // the data folder's name in the temporary folder (the pid appended)
        bool draw = true;        // headless: a screen drawn offscreen (false: nothing drawn at all)
        bool inWindow = false;   // drawn in a window of the screen's size; Ready() is false without a display
        int memoryMB = 0;        // the phone's memory (0: the default phone's, 1080 x 1920); a low-memory phone's
                                 // game lowers the screen's resolution and quality level as it starts
        bool bot = true;         // the autoplay bot plays (a new profile rides the tutorial first)
        bool pastTutorial = false;  // the profile has ridden the tutorial and refused personalised adverts: the
                                    // game opens on the menu and stays there until pressed
    };

    explicit BenchGame(const Options& options);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // False when the window could not be opened (nothing else is there then).
    bool Ready() const { return scene != nullptr; }

    // One frame as the frame driver runs it: in a window the platform's events, the tick (drawn), the present, the
    // events' and the present's main-thread CPU added up; headless the tick alone.
    void Frame();
    // Frame(), and its wall time in milliseconds: the frame's work, without a window's wait for the next frame's time.
    double TimedFrame();
    void Play(double seconds);
    // Presses and releases the centre of the active control of that name, as a script's `click NAME`: the longest
    // wall time of the release's frame and the `after` frames that follow, in milliseconds; -1 with no such control.
    double Press(const std::string& name, int after);

    // A run under way: the rider on, the run neither ended nor crashed, not paused.
    bool RideUnderWay() const;
    // Plays (at most maxFrames) until a run has been under way and is no more: the tutorial (a new profile rides it
    // first) and the first run of a level, every screen of the ride seen. False when no run was ever under way.
    bool PlayThroughFirstRun(int maxFrames);

    GameScene& Game() { return *game; }
    engine::Graphics* Graphics() { return graphics; }

    // Main-thread CPU spent reading the window's events and presenting (Frame), since the last ResetFrameParts.
    double EventsCpuMs() const { return eventsMs; }
    double PresentCpuMs() const { return presentMs; }
    void ResetFrameParts() { eventsMs = presentMs = 0.0; }

    static double ThreadCpuMs();
    // This process's peak resident memory so far.
    static double PeakMemoryMB();

private:
    std::filesystem::path folder;
    engine::Device::Profile savedDevice;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Graphics> headless;
    engine::Graphics* graphics = nullptr;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::UISystem> ui;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<GameScene> game;
    std::unique_ptr<AutoplayBot> bot;
    double eventsMs = 0.0, presentMs = 0.0;
    double frameWorkMs = 0.0;
    bool presented = false;  // the window has shown its first frame
};
