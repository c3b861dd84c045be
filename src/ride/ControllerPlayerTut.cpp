#include "ride/ControllerPlayerTut.h"

#include <exception>
#include <string>

#include "engine/Button.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/LogLine.h"
#include "engine/Image.h"
#include "engine/NumberText.h"
#include "engine/Slider.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "platform/Services.h"
#include "ride/Camera1.h"
#include "state/Global.h"
#include "state/UtilScript.h"

namespace {
// Switches the component's whole object, so a hidden button disappears, while SetInteractable
// leaves it visible but deaf to clicks. Both accept a null scene field and do nothing.
void ShowObjectOf(engine::Component* component, bool visible) {
    if (component) component->gameObject().SetActive(visible);
}
void SetInteractable(engine::Button* button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}
}  // namespace

// ---------------------------------------------------------------- hooks

void ControllerPlayerTut::OnStart() {
    // The first activation's reset has set the speed of a fresh ride.
    defaultSpeed = speed;
}

void ControllerPlayerTut::OnDisable() {
    // Switched off mid-step: nothing of the tutorial acts later, and a freeze does not outlive the screen.
    KillCameraTweens();
    engine::Tweens::Kill(gameObject());
    // Emptying differs from OnDestroy, which stops the gauge without it because no ride of this
    // object follows.
    StopGauge(true);  // emptied: the next ride's entry shows no gauge of this one
    if (jumpButton) jumpButton->SetInteractable(false);  // live again only at the next ride's crossing
    if (camera1) camera1->isFollowing = true;
    // Time scale is global, so it is put back only when it stands at 0; another scale is left as
    // it is.
    if (time().TimeScale() == 0.0f) Unfreeze();
}

void ControllerPlayerTut::OnDestroy() { StopGauge(false); }

// The pan runs on the camera's object, not the rider's, so killing the rider's tweens does not
// cover it.
void ControllerPlayerTut::KillCameraTweens() {
    if (camera1) engine::Tweens::Kill(camera1->gameObject());
}

void ControllerPlayerTut::Freeze() { time().SetTimeScale(0.0f); }

void ControllerPlayerTut::Unfreeze() { time().SetTimeScale(1.0f); }

// ---------------------------------------------------------------- start

void ControllerPlayerTut::OnActivated() {
    ShowObjectOf(tapButton, true);
    ResetUI();
    speedAtLastPeak = 0.0f;  // the ride's first peak gains over it: the stall count starts afresh there
    if (Global::tutorial() != 0) {
        AnimRampEntering();  // the free ride: the index stays 0, so no step runs
        return;
    }
    ShowObjectOf(tutorialHelperText, true);

    // The opening: the camera shows the finish line, then pans down to the ramp.
    if (camera1) {
        camera1->isFollowing = false;
        const float finishY = finishLine ? finishLine->transform().Position().y : 0.0f;
        camera1->transform().SetPosition({0.0f, finishY + panStartAboveFinish, 0.0f});
        camera1->SetOrtographicSize(camera1->maximumOrthographicSize);
    }
    if (tutorialHelperText) tutorialHelperText->SetKey("tut_0");
    if (!camera1) return;
    engine::Tweens::MoveY(camera1->transform(), 0.0f, panSeconds).OnComplete([this] {
        SetInteractable(tapButton, true);
        SetInteractable(jumpButton, false);
        ++tutorialIndex;
        camera1->isFollowing = true;
        if (tutorialHelperText) tutorialHelperText->SetKey("tut_1");
    });
}

void ControllerPlayerTut::ResetUI() { ResetRider(); }

void ControllerPlayerTut::SetSpeed(float value) {
    UtilScript::Log(logTag, engine::LogLine("SetSpeed: ") << value);
    speed = value;
}

// ---------------------------------------------------------------- steps

void ControllerPlayerTut::ClickedTap() {
    switch (tutorialIndex) {
        case 1:
            SetInteractable(tapButton, false);
            SetInteractable(jumpButton, false);
            AnimRampEntering();
            ++tutorialIndex;
            if (tutorialHelperText) tutorialHelperText->SetText("", false);
            break;
        case 2:
            SetInteractable(jumpButton, true);
            engine::SetActiveIfPresent(jumpHighlight, false);
            SetInteractable(tapButton, false);
            Unfreeze();
            if (tutorialHelperText) tutorialHelperText->SetText("", false);
            ++tutorialIndex;
            ClickedJump();
            break;
        case 4:
            // Nothing waits for a tap in this flight: the button goes with the trick panel, so no "Tap to
            // continue" stands alone over the flip that follows.
            SetInteractable(tapButton, false);
            engine::SetActiveIfPresent(tricksPanelBlack, true);
            swipeEnabled = false;  // the player's own taps start nothing during this flight
            engine::SetActiveIfPresent(highlight, false);
            Unfreeze();
            ++tutorialIndex;
            engine::SetActiveIfPresent(tricksPanel, false);
            AnimPlay(Global::moves[2]);
            break;
        case 6:
            SetInteractable(tapButton, false);
            engine::SetActiveIfPresent(highlight, false);
            Unfreeze();
            if (tutorialHelperText) tutorialHelperText->SetText("", false);
            ++tutorialIndex;
            SetSpeed(firstPeakSpeed);
            break;
        default:
            break;  // no step waits for a tap
    }
}

void ControllerPlayerTut::TutorialStep2() {
    SetInteractable(jumpButton, false);
    engine::SetActiveIfPresent(jumpHighlight, true);
    Freeze();
    if (tutorialHelperText) tutorialHelperText->SetKey("tut_2");
    SetInteractable(tapButton, false);
    InvokeRealTime("OpenRaycast", tapUnlockSeconds);
}

void ControllerPlayerTut::OpenRaycast() { SetInteractable(WaitsForJump() ? jumpButton : tapButton, true); }

bool ControllerPlayerTut::WaitsForJump() const { return tutorialIndex == 2 && time().TimeScale() == 0.0f; }

bool ControllerPlayerTut::StepsSeen() const { return tutorialIndex >= freePlayIndex || Global::tutorial() != 0; }

// The name is matched by hand to a member function; an unknown one is logged and starts nothing.
void ControllerPlayerTut::InvokeRealTime(std::string_view functionName, float delay) {
    if (functionName == "OpenRaycast") {
        StartRoutine(InvokeRealTimeHelper(&ControllerPlayerTut::OpenRaycast, delay));
    } else {
        UtilScript::LogError(logTag, "No operation to call on real time: " + std::string(functionName));
    }
}

engine::Routine ControllerPlayerTut::InvokeRealTimeHelper(void (ControllerPlayerTut::*function)(), float delay) {
    // Measured on the real clock rather than by adding up frame times: sixty frames of 1/60 s summed in single
    // precision come to just under a second, and the call came a frame late.
    if (delay > 0.0f) co_await engine::WaitForRealSeconds(delay);
    (this->*function)();
}

// ---------------------------------------------------------------- crossing, launch, peak

void ControllerPlayerTut::DOFillAmount() {
    if (tutorialIndex == 2) {
        // expectedRampTime is in milliseconds: 2000 gives d = 1 s, so the freeze comes at 0.95 s.
        // Once the tap has moved the index to 3, later crossings schedule no freeze.
        const float d = expectedRampTime * 0.5f / 1000.0f;  // half the crossing, seconds
        Invoke(&ControllerPlayerTut::TutorialStep2, d - step2BeforeFull, "TutorialStep2");
    }
    ControllerPlayerBase::DOFillAmount();
}

void ControllerPlayerTut::ClickedJump() {
    if (!gameObject().activeInHierarchy()) return;
    if (WaitsForJump()) {
        ClickedTap();  // step 2's move on, which takes the jump
        return;
    }
    TakeJump(jumpSlider1 ? jumpSlider1->FillAmount() : 0.0f);
}

void ControllerPlayerTut::RampOut() {
    LeaveRamp();
    if (tutorialIndex == 3) {
        // The +5 and the freeze come before the impulse, so the launch carries them.
        SetInteractable(tapButton, false);
        InvokeRealTime("OpenRaycast", tapUnlockSeconds);
        if (tutorialHelperText) tutorialHelperText->SetText("", false);
        swipeEnabled = true;
        engine::SetActiveIfPresent(highlight, true);
        Freeze();
        engine::SetActiveIfPresent(tricksPanel, true);
        engine::SetActiveIfPresent(tricksPanelBlack, false);
        ++tutorialIndex;
        // The index is 4 by now, so this gain is paid for one launch: a speed of 20 leaves the
        // ramp at 25.
        SetSpeed(speed + launchSpeedGain);
    }
    LaunchImpulse();
}

void ControllerPlayerTut::Peak() {
    if (collid2D) collid2D->SetEnabled(true);
    isPeakReached = true;
    hasFallen = false;
    if (!isAnimPlaying && maintainer) ShowPose(maintainer->animSpriteIndexDown);
    ChangeWay();

    if (tutorialIndex == freePlayIndex) {
        SetSpeed(speed + secondPeakSpeedGain);
        ++tutorialIndex;
    } else if (tutorialIndex == 5) {
        SetInteractable(tapButton, false);
        InvokeRealTime("OpenRaycast", tapUnlockSeconds);
        if (tutorialHelperText) tutorialHelperText->SetKey("tut_4");
        swipeEnabled = true;
        engine::SetActiveIfPresent(highlight, true);
        Freeze();
        ++tutorialIndex;
    }
    if (Stalled()) Finished();
}

bool ControllerPlayerTut::Stalled() {
    if (!StepsSeen()) return false;
    flightsWithoutGain = speed > speedAtLastPeak ? 0 : flightsWithoutGain + 1;
    speedAtLastPeak = speed;
    return flightsWithoutGain >= stallFlights;
}

// ---------------------------------------------------------------- landing, crash, finish

void ControllerPlayerTut::RampEntering() {
    if (!gameObject().activeInHierarchy()) return;
    LandOnRamp();
}

void ControllerPlayerTut::CrashPathEnded(float fallDuration) {
    // After the steps a crash ends the ride, once the crash has been seen to its end; during them the rider
    // enters the ramp again, and the step stays.
    if (StepsSeen()) {
        Invoke(&ControllerPlayerTut::Finished, expectedFallTime - fallDuration, "Finished");
    } else {
        Invoke(&ControllerPlayerBase::AnimRampEntering, expectedFallTime - fallDuration, "AnimRampEntering");
    }
}

void ControllerPlayerTut::PhysicsStep() {
    const float y = transform().Position().y;
    const float finishY = finishLine ? finishLine->transform().Position().y : 0.0f;
    if (sliderMe) sliderMe->SetValue(UtilScript::Remap(y, 0.0f, finishY, 0.0f, 1.0f));
    // Without a finish line finishY is 0, which the rider could reach at once, so the pointer is
    // tested too.
    if (finishLine && y >= finishY) {
        // A failure to send the event is logged and swallowed, so that Finished still runs.
        try {
            platform::Services::AppEventsService().LogAppEvent("fb_mobile_tutorial_completion", std::nullopt, {});
        } catch (const std::exception& e) {
            UtilScript::LogError(logTag, std::string("Tutorial event not sent: ") + e.what());
        }
        Finished();
    }
}

void ControllerPlayerTut::Finished() { End(true); }

void ControllerPlayerTut::Leave() {
    if (StepsSeen()) {
        Finished();
    } else {
        End(false);
    }
}

void ControllerPlayerTut::End(bool done) {
    // The tricks strip stays for the free rides of a done tutorial; steps left unfinished start without it.
    engine::SetActiveIfPresent(tricksPanelBlack, done);
    engine::SetActiveIfPresent(tricksPanel, false);
    engine::SetActiveIfPresent(jumpHighlight, false);
    Unfreeze();
    tutorialIndex = 0;
    ResetUI();  // back at the start, below the finish line: the next step does not finish again
    SetInteractable(tapButton, false);
    ShowObjectOf(tapButton, false);
    KillCameraTweens();
    if (camera1) camera1->Reset();
    ShowObjectOf(tutorialHelperText, false);
    if (done) Global::SetTutorial(1);
    engine::SetActiveIfPresent(highlight, false);
    if (invokerEndButton) invokerEndButton->Invoke();
}
