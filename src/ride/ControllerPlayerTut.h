#pragma once
#include <string_view>

#include "engine/Routine.h"
#include "ride/ControllerPlayerBase.h"

namespace engine {
class Button;
class GameObject;
class Slider;
}  // namespace engine
class Camera1;
class LanguageSetterText;

// The tutorial run: the rider of the tutorial screen, riding and launching like the single-player run, led
// through fixed steps counted by tutorialIndex. Three times it freezes the game (time scale 0) with a line and
// a highlight, and waits for a press, which is taken one real (unscaled) second into the freeze: on the jump
// button at the first freeze (the gauge is full), on the tap button at the others. It pays nothing, and it ends
// when the rider reaches the finish line: Global::tutorial becomes 1, the completion event is sent and the end
// button's click actions run. Switched on after the tutorial is done, it gives a free ride without steps.
// Once the steps have been seen (and in the free ride) the ride also ends, as finished, when it can no longer
// reach the finish line: at a crash, or after stallFlights flights in a row that gained no speed. The screen's
// way out (Leave) ends it as finished once the steps have been seen, and before that without storing it.
//
// Steps (index: what moves it on): 0 the camera pans from the finish line to the ramp (5 s), 1 the first tap,
// 2 the freeze 0.05 s before the first crossing's gauge is full, 3 the launch (+5 speed, freeze), 4 the tap
// that plays a flip, 5 the first peak (freeze, tricks from now on), 6 the tap (speed 35.5), 7 the next peak
// (+2 speed), 8 free play. The scene sets the fields marked (scene) and binds the tap button to ClickedTap and
// the jump button to ClickedJump. Main thread only.
class ControllerPlayerTut : public ControllerPlayerBase {
public:
    static constexpr const char* logTag = "ControllerPlayerTut";
    // Real seconds from a freeze (or the end of the pan) until the tap button takes taps.
    static constexpr float tapUnlockSeconds = 1.0f;
    static constexpr float panSeconds = 5.0f;
    // The pan starts this high above the finish line, world units.
    static constexpr float panStartAboveFinish = 5.0f;
    // Game seconds before the gauge is first full at which the step-2 freeze comes.
    static constexpr float step2BeforeFull = 0.05f;
    static constexpr float launchSpeedGain = 5.0f;    // at the first launch
    static constexpr float firstPeakSpeed = 35.5f;    // set by the tap that ends the first peak's freeze
    static constexpr float secondPeakSpeedGain = 2.0f;
    // Index of the free play after the steps: from here on the steps have been seen.
    static constexpr int freePlayIndex = 7;
    // Flights in a row whose peak came at no more speed than the one before: the rider rides on below the finish
    // line for ever unless the player jumps or does tricks, so the ride ends.
    static constexpr int stallFlights = 3;

    engine::Button* invokerEndButton = nullptr;        // (scene) its click actions follow the tutorial's end
    engine::GameObject* finishLine = nullptr;          // (scene) its altitude is the goal
    engine::Slider* sliderMe = nullptr;                // (scene) altitude progress toward the finish line, 0 to 1
    Camera1* camera1 = nullptr;                        // (scene) the framing camera
    LanguageSetterText* tutorialHelperText = nullptr;  // (scene) the tutorial's line
    engine::Button* tapButton = nullptr;               // (scene) tap to continue; its click runs ClickedTap
    engine::GameObject* highlight = nullptr;           // (scene) shown while a frozen step waits for the tap
    engine::GameObject* jumpHighlight = nullptr;       // (scene) points at the jump button while step 2 waits
    engine::GameObject* tricksPanel = nullptr;         // (scene) shown during the freeze after the first launch
    engine::GameObject* tricksPanelBlack = nullptr;    // (scene) shown from the tap ending that freeze on
    int tutorialIndex = 0;

    // ---- Overrides
    void PhysicsStep() override;
    void SetSpeed(float value) override;
    void Peak() override;
    void OnActivated() override;
    void ClickedJump() override;
    void ResetUI() override;
    void RampEntering() override;
    void DOFillAmount() override;
    void RampOut() override;

    // ---- Steps
    // The tap button: moves on the steps that wait for a tap (1, 2, 4, 6); nothing at the others. Step 2 is
    // moved on by the jump button, whose click comes here while that step waits.
    void ClickedTap();
    // The freeze on the first crossing, pointing at the jump button.
    void TutorialStep2();
    // Makes the control the frozen step waits for interactable: the jump button at step 2, else the tap button.
    void OpenRaycast();
    // Calls OpenRaycast once delay seconds of real time have passed, on the unscaled clock. It is the only call
    // the tutorial defers on real time.
    void InvokeRealTime(std::string_view functionName, float delay);
    // The end: back to the start, the tutorial stored as done, the end button's actions.
    void Finished();
    // The way out of the screen (its close control, Back): Finished once the steps have been seen; before that
    // the same end without storing the tutorial as done, so it opens at its first step next time.
    void Leave();
    // The player has been through the steps: free play after them, or the free ride of a done tutorial.
    bool StepsSeen() const;
    // Step 2's freeze: the gauge is full and the jump button is what the step waits for.
    bool WaitsForJump() const;

protected:
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Back onto the ramp from the start after expectedFallTime in all; the step stays.
    void CrashPathEnded(float fallDuration) override;

private:
    engine::Routine InvokeRealTimeHelper(void (ControllerPlayerTut::*function)(), float delay);
    void Freeze();
    void Unfreeze();
    void KillCameraTweens();
    void End(bool done);
    // Counts the flights of free play that gained no speed; true when the ride has stalled.
    bool Stalled();

    float speedAtLastPeak = 0.0f;
    int flightsWithoutGain = 0;
};
