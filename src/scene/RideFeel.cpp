/*
 * Adds particles, camera shake, sounds and flashes to the moments of a ride. OnUpdate compares the
 * player's flags with those of the frame before and reacts to the change, so a crash, landing or
 * finish plays once and not on each frame the flag stays set. A perfect jump comes in through
 * OnJumpRated instead. Both flashes are countdowns: an event fills the timer, and OnUpdate runs it
 * down and passes the remaining share on as strength. The effect targets are optional, each
 * checked before use.
 */
#include "scene/RideFeel.h"

#include <algorithm>

#include "engine/CameraShake.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "meta/LanguageSetterText.h"
#include "ride/ControllerPlayerSP.h"
#include "services/ManagerSound.h"

using engine::Color;

RideFeel::RideFeel() {
    landingPuff.count = 10;
    landingPuff.speedMin = 1.0f;
    landingPuff.speedMax = 3.2f;
    landingPuff.angle = 90.0f;
    landingPuff.spread = 150.0f;
    landingPuff.lifetimeMin = 0.35f;
    landingPuff.lifetimeMax = 0.6f;
    landingPuff.sizeStart = 0.7f;
    landingPuff.sizeEnd = 1.5f;
    landingPuff.colorStart = Color{0.93f, 0.89f, 0.80f, 0.85f};
    landingPuff.colorEnd = Color{0.93f, 0.89f, 0.80f, 0.0f};
    landingPuff.drag = 3.0f;
    landingPuff.radius = 0.4f;

    // Starts as a copy, so the puff's upward angle and its drag carry over to the crash; a change
    // to either above affects both.
    crashBurst = landingPuff;
    crashBurst.count = 26;
    crashBurst.speedMin = 2.0f;
    crashBurst.speedMax = 7.0f;
    crashBurst.spread = 200.0f;
    crashBurst.lifetimeMin = 0.5f;
    crashBurst.lifetimeMax = 0.9f;
    crashBurst.sizeStart = 1.4f;
    crashBurst.sizeEnd = 3.2f;
    crashBurst.colorStart = Color{0.80f, 0.74f, 0.64f, 0.95f};
    crashBurst.colorEnd = Color{0.80f, 0.74f, 0.64f, 0.0f};
    crashBurst.gravity = 2.0f;
    crashBurst.radius = 0.6f;

    perfectSparks.count = 24;
    perfectSparks.speedMin = 4.0f;
    perfectSparks.speedMax = 9.0f;
    perfectSparks.angle = 90.0f;
    perfectSparks.spread = 170.0f;
    perfectSparks.lifetimeMin = 0.4f;
    perfectSparks.lifetimeMax = 0.7f;
    perfectSparks.sizeStart = 0.75f;
    perfectSparks.sizeEnd = 0.2f;
    perfectSparks.colorStart = Color{1.0f, 0.95f, 0.55f, 1.0f};
    perfectSparks.colorEnd = Color{1.0f, 0.62f, 0.15f, 0.0f};
    perfectSparks.gravity = 14.0f;
    perfectSparks.drag = 1.5f;
    perfectSparks.radius = 0.3f;

    // Only the upward angle is still shared with the sparks; the other values set above are
    // replaced below.
    finishBurst = perfectSparks;
    finishBurst.count = 30;
    finishBurst.speedMin = 6.0f;
    finishBurst.speedMax = 13.0f;
    finishBurst.spread = 120.0f;
    finishBurst.lifetimeMin = 0.7f;
    finishBurst.lifetimeMax = 1.2f;
    finishBurst.sizeStart = 0.9f;
    finishBurst.sizeEnd = 0.5f;
    finishBurst.colorStart = Color{1.0f, 0.37f, 0.81f, 1.0f};
    finishBurst.colorEnd = Color{0.23f, 0.53f, 1.0f, 0.0f};
    finishBurst.gravity = 9.0f;
    finishBurst.drag = 1.2f;
    finishBurst.radius = 1.2f;
}

// Takes the current flags as the previous ones; without a player they all count as false.
void RideFeel::Sample() {
    wasFallen = player && player->hasFallen;
    wasAirborne = player && player->waypointSystemBypass;
    wasFinished = player && player->isFinished;
}

void RideFeel::OnEnable() {
    // Without this, a flag that was already set when the component is enabled would look like a
    // new event and play its effect.
    Sample();
    ShowFlash(0.0f);
    ShowFinishFlash(0.0f);
}

void RideFeel::OnDisable() {
    // The timers are cleared too, or a flash cut off here would carry on at the next enable.
    flashLeft = 0.0f;
    finishLeft = 0.0f;
    ShowFlash(0.0f);
    ShowFinishFlash(0.0f);
}

engine::Vector3 RideFeel::Board() const {
    // Falls back to this object's own position when there is no player.
    const engine::Vector3 p = player ? player->transform().Position() : transform().Position();
    return {p.x, p.y - boardDrop, p.z};
}

void RideFeel::OnUpdate() {
    if (!player) return;
    const bool fallen = player->hasFallen;
    const bool airborne = player->waypointSystemBypass;
    // The fall is tested first, so a landing that ends in a crash gives the crash burst and no
    // landing puff.
    if (fallen && !wasFallen) {
        if (dust) dust->Emit(Board(), crashBurst);
        if (shake) shake->Shake(crashShake, crashShakeSeconds);
        if (sound) sound->PlaySoundCrash();
    } else if (wasAirborne && !airborne && !fallen && !player->isFinished) {
        if (dust) dust->Emit(Board(), landingPuff);
    }
    // A run ended without a crash: the finish line is crossed.
    if (player->isFinished && !wasFinished && !fallen) FinishMoment();
    // Stored only after all the tests above; any earlier and old and new flags would be equal and
    // no event would be seen.
    wasFallen = fallen;
    wasAirborne = airborne;
    wasFinished = player->isFinished;

    if (finishLeft > 0.0f) {
        // The finish flash fades in real time, while the gauge flash below follows game time and
        // slows or stops with it. A finish in this frame has already filled the timer, so its
        // first step is taken at once.
        finishLeft = std::max(0.0f, finishLeft - time().unscaledDeltaTime);
        ShowFinishFlash(finishLeft / finishFlashSeconds);
    }

    if (flashLeft > 0.0f) {
        flashLeft = std::max(0.0f, flashLeft - time().deltaTime);
        // The timer is filled from flashSeconds, so a duration of zero leaves it at zero and the
        // division is not reached.
        ShowFlash(flashLeft / flashSeconds);
    }
}

void RideFeel::ShowFlash(float strength) {
    if (!gaugeFlash) return;
    gaugeFlash->color.a = std::clamp(strength, 0.0f, 1.0f);
    // The ring swells outward as it fades.
    const float scale = 1.0f + 0.25f * (1.0f - strength);
    // Strength 1 gives scale 1, 0.5 gives 1.125 and 0 gives 1.25.
    gaugeFlash->transform().localScale = {scale, scale, 1.0f};
}

void RideFeel::OnJumpRated() {
    // The rating is read from the jump text's key, so that text must be set before this is called.
    if (!player || !player->jumpText || player->jumpText->key != "perfect") return;
    // While disabled, OnUpdate would not run the flash down and it would stay lit.
    if (!IsActiveAndEnabled()) return;
    if (sparks) sparks->Emit(Board(), perfectSparks);
    flashLeft = flashSeconds;
    ShowFlash(1.0f);
}

void RideFeel::FinishMoment() {
    if (confetti) {
        const engine::Vector3 rider = player->transform().Position();
        const float lineY = finishLine ? finishLine->transform().Position().y : rider.y;
        // Three bursts of 30 particles side by side, at the finish line's height or, without one,
        // at the rider's.
        for (float x : {-5.0f, 0.0f, 5.0f}) confetti->Emit({x, lineY, 0.0f}, finishBurst);
    }
    if (shake) shake->Shake(finishShake, 0.3f);
    if (sound) sound->PlaySoundFinish();
    finishLeft = finishFlashSeconds;
    ShowFinishFlash(1.0f);
}

void RideFeel::ShowFinishFlash(float strength) {
    if (!finishFlash) return;
    // Kept active, drawn only while not clear: nothing is laid out for the first time mid-ride.
    finishFlash->color.a = 0.7f * std::clamp(strength, 0.0f, 1.0f);
}
