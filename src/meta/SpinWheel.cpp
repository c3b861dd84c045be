/*
 * Turns the prize wheel and pays its prize. Spin takes one spin from the profile, draws the prize
 * and the final angle, and locks the buttons; the Turn routine then animates the wheel over the
 * following frames and pays the coins once it has stopped. The spinning flag refuses a second turn
 * until then.
 */
#include "meta/SpinWheel.h"

#include <string>

#include "engine/Button.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "meta/Maintainer.h"
#include "services/ManagerSound.h"
#include "state/Global.h"
#include "state/UtilScript.h"

engine::Transform& SpinWheel::Wheel() { return wheel ? *wheel : transform(); }

void SpinWheel::SetButtonsUsable(bool usable) {
    if (spinButton) spinButton->SetInteractable(usable);
    if (closeButton) closeButton->SetInteractable(usable);
}

void SpinWheel::OnEnable() {
    Wheel().localEulerAngles.z = 0.0f;
    SetButtonsUsable(true);
    spinning = false;
}

void SpinWheel::Spin() {
    if (Global::spin() < 1) {
        if (Maintainer::Instance) Maintainer::Instance->NoSpinLeft();
        return;
    }
    if (spinning) return;
    Global::SetSpin(Global::spin() - 1);
    spinning = true;
    Wheel().localEulerAngles.z = 0.0f;
    randIndex = random().Range(0, 4);
    UtilScript::Log(logTag, "Index is: " + std::to_string(randIndex));
    // Keeps the stop at least 5 degrees from the quarter's edges, after four full turns (1440).
    // Index 1 draws 95 to 174, so the wheel ends between 1535 and 1614.
    angle = random().Range(90 * randIndex + 5, 90 * randIndex + 84 + 1) + 1440;
    UtilScript::Log(logTag, "Angle Reversed & Last: " + std::to_string(angle));
    SetButtonsUsable(false);
    StopAllRoutines();
    SpinTheWheel();
}

void SpinWheel::SpinTheWheel() { StartRoutine(Turn()); }

engine::Routine SpinWheel::Turn() {
    float t = 0.0f;
    while (t < turnSeconds) {
        Wheel().localEulerAngles.z = animationCurve.Evaluate(t / turnSeconds) * static_cast<float>(angle);
        t += time().deltaTime;
        co_await engine::NextFrame{};
    }
    // The last frame drawn in the loop falls short of turnSeconds, so the exact final angle is set
    // here.
    Wheel().localEulerAngles.z = static_cast<float>(angle);
    SetButtonsUsable(true);
    spinning = false;
    int64_t old = Global::coin();
    Global::SetCoin(old + prizes[randIndex]);
    // The gain is measured from the profile after storing, so the popup reports the change that
    // really took place.
    if (Maintainer::Instance) Maintainer::Instance->GainedCoin(Global::coin() - old);
    UtilScript::Log(logTag, "Spin Wheel Datas Processed");
    if (ManagerSound::Instance) ManagerSound::Instance->PlaySoundBuy();
}
