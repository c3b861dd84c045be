/*
 * Settles a turn completely before anything moves: Spin draws the prize, holds the coin counters
 * and stores the result, and Turn then only plays it out and announces it. The spinning flag bars
 * a second turn until Turn clears it or the screen opens again. The held counters are let go by
 * Turn at its end or by OnDisable, whichever comes first.
 */
#include "meta/SpinWheel.h"

#include <cmath>
#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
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

void SpinWheel::ShowPrize(bool shown) {
    if (!prizeHighlight) return;
    // The highlight turns with the wheel, so its own angle cancels the quarter's: for prize 2 it
    // is -180, and with the wheel resting 185 to 264 past its full turns the sum is 5 to 84, as
    // for the other prizes.
    if (shown) prizeHighlight->transform().localEulerAngles.z = -segmentDegrees * static_cast<float>(randIndex);
    prizeHighlight->SetActive(shown);
}

void SpinWheel::ReleaseCoins() {
    if (!coinsHeld) return;
    coinsHeld = false;
    if (Maintainer::Instance) Maintainer::Instance->ReleaseCoinDisplay();
}

void SpinWheel::OnEnable() {
    Wheel().localEulerAngles.z = 0.0f;
    SetButtonsUsable(true);
    // A turn cut short can leave this set; uncleared, Spin would refuse every later press.
    spinning = false;
    ShowPrize(false);
}

void SpinWheel::OnDisable() {
    // A turn cut short was paid when it started: the counters show it now.
    ReleaseCoins();
}

void SpinWheel::Spin() {
    if (Global::spin() < 1) {
        if (Maintainer::Instance) Maintainer::Instance->NoSpinLeft();
        return;
    }
    if (spinning) return;
    spinning = true;
    Wheel().localEulerAngles.z = 0.0f;
    ShowPrize(false);
    randIndex = random().Range(0, 4);
    UtilScript::Log(logTag, "Index is: " + std::to_string(randIndex));
    // Index 2 draws 185 to 264, at least 5 degrees inside its quarter, and 1440 adds four full
    // turns: 1625 to 1704.
    angle = random().Range(90 * randIndex + 5, 90 * randIndex + 84 + 1) + 1440;
    UtilScript::Log(logTag, "Angle Reversed & Last: " + std::to_string(angle));
    const int64_t before = Global::coin();
    if (Maintainer::Instance) {
        // Held before SetCoin, whose refresh of the labels would otherwise give the prize away.
        Maintainer::Instance->HoldCoinDisplay(before);
        coinsHeld = true;
    }
    {
        // The spin and its prize in one write: a kill at any moment leaves both or neither.
        engine::SettingsStore::Group turn;
        Global::SetSpin(Global::spin() - 1);
        Global::SetCoin(before + prizes[randIndex]);
    }
    // Measured from the stored balance, so the popup announces what was really added.
    paidCoins = Global::coin() - before;
    SetButtonsUsable(false);
    StopAllRoutines();
    SpinTheWheel();
}

void SpinWheel::SpinTheWheel() { StartRoutine(Turn()); }

engine::Routine SpinWheel::Turn() {
    float t = 0.0f;
    auto segment = [](float degrees) { return static_cast<int>(std::floor(degrees / segmentDegrees)); };
    int lastSegment = 0;
    while (t < turnSeconds) {
        const float shown = animationCurve.Evaluate(t / turnSeconds) * static_cast<float>(angle);
        Wheel().localEulerAngles.z = shown;
        // One tick a frame at most, however many edges went by in it.
        if (segment(shown) != lastSegment) {
            lastSegment = segment(shown);
            if (ManagerSound::Instance) ManagerSound::Instance->PlaySoundWheelTick();
        }
        t += time().deltaTime;
        co_await engine::NextFrame{};
    }
    // The loop ends once t reaches turnSeconds without drawing that moment, so the exact final
    // angle is set here.
    Wheel().localEulerAngles.z = static_cast<float>(angle);
    SetButtonsUsable(true);
    spinning = false;
    ShowPrize(true);
    ReleaseCoins();  // the counters count up to the balance stored at the start
    if (Maintainer::Instance) Maintainer::Instance->GainedCoin(paidCoins);
    UtilScript::Log(logTag, "Spin Wheel Datas Processed");
    if (ManagerSound::Instance) ManagerSound::Instance->PlaySoundBuy();
}
