#pragma once
#include <cstdint>
#include <string>

#include "engine/InputInjector.h"
#include "engine/InputScript.h"
#include "engine/InputSource.h"

namespace engine {

class GameObject;
class ScreenshotSchedule;
class UISystem;

// Plays an InputScript through Input as finger 0, in step with the frames and the real (unscaled) clock, so
// the same script gives the same frames every run. A press never shares a frame with the previous release
// (it starts one frame later), so holds and taps last exactly as long as written. A screenshot shows the frame it
// was asked in, before the commands after it: they start in the next frame. Each key and each typed text has a
// frame of its own, so they reach the game one after the other, in the script's order. Each command is logged when it starts, with its line and
// frame. A command that cannot run (a click whose object is missing, inactive, not clickable or covered; a
// point off the screen) fails the script: the reason goes to the error log with the script's name and line,
// the game is asked to quit, and ExitCode() becomes 3.
class InputScriptPlayer : public InputSource {
public:
    static constexpr int fingerId = 0;
    static constexpr int failureExitCode = 3;

    InputScriptPlayer(InputScript script, std::string scriptName, UISystem& ui, ScreenshotSchedule* screenshots);

    // Ask the game to quit when the script has run out (headless runs without a frame limit).
    bool quitWhenDone = false;

    void FeedInput(Input& input, Scene& scene) override;

    bool Finished() const { return finished; }
    bool Failed() const { return failed; }
    int ExitCode() const { return failed ? failureExitCode : 0; }
    const std::string& Failure() const { return failure; }

    // The object a click on name would press, or null with the reason set (also used by tests and bots).
    static GameObject* FindClickTarget(Scene& scene, UISystem& ui, std::string_view name, std::string& reason);

private:
    using Command = InputScript::Command;
    // True when the command is done.
    bool Run(const Command& command, Input& input, Scene& scene, double now);
    bool OnScreen(const Command& command, float x, float y);
    void Fail(const Command& command, const std::string& reason);

    InputScript script;
    std::string name;
    UISystem& ui;
    ScreenshotSchedule* screenshots;
    size_t index = 0;
    bool started = false;
    int stage = 0;
    double startTime = 0.0;
    Vector2 pressPoint;
    uint64_t releaseFrame = UINT64_MAX;  // frame of the last release of the script's finger
    uint64_t frame = 0;
    bool finished = false;
    bool failed = false;
    std::string failure;
};

}  // namespace engine
