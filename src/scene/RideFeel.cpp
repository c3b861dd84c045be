/*
 * Turns changes in two of the controller's flags into one-shot effects. Sample takes the starting
 * values, and OnUpdate compares each frame with the one before and then stores the new values. The
 * gauge flash is a countdown that OnJumpRated starts and OnUpdate runs down, with ShowFlash
 * drawing it.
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

    // Starts as a copy, so the landing puff must be filled in first; its angle and drag carry over
    // unchanged.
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
}

// Taken on enabling, so that a crash or flight already under way is not mistaken for a new one.
// Without a player both flags are false.
void RideFeel::Sample() {
    wasFallen = player && player->hasFallen;
    wasAirborne = player && player->waypointSystemBypass;
}

void RideFeel::OnEnable() {
    Sample();
    ShowFlash(0.0f);
}

void RideFeel::OnDisable() {
    // Cleared so that enabling again does not resume a half-finished flash.
    flashLeft = 0.0f;
    ShowFlash(0.0f);
}

engine::Vector3 RideFeel::Board() const {
    const engine::Vector3 p = player ? player->transform().Position() : transform().Position();
    return {p.x, p.y - boardDrop, p.z};
}

void RideFeel::OnUpdate() {
    if (!player) return;
    const bool fallen = player->hasFallen;
    const bool airborne = player->waypointSystemBypass;
    // The crash is tested first, so a frame that brings both a crash and the end of a flight gives
    // the burst without the landing puff.
    if (fallen && !wasFallen) {
        if (dust) dust->Emit(Board(), crashBurst);
        if (shake) shake->Shake(crashShake, crashShakeSeconds);
        if (sound) sound->PlaySoundCrash();
    } else if (wasAirborne && !airborne && !fallen && !player->isFinished) {
        if (dust) dust->Emit(Board(), landingPuff);
    }
    // Stored after the comparisons; storing earlier would hide every change.
    wasFallen = fallen;
    wasAirborne = airborne;

    if (flashLeft > 0.0f) {
        flashLeft = std::max(0.0f, flashLeft - time().deltaTime);
        ShowFlash(flashLeft / flashSeconds);
    }
}

// Strength runs from 1 down to 0. With 0.1 of the default 0.4 seconds left it is 0.25, which gives
// an opacity of 0.25 and a scale of 1.1875.
void RideFeel::ShowFlash(float strength) {
    if (!gaugeFlash) return;
    gaugeFlash->color.a = std::clamp(strength, 0.0f, 1.0f);
    // The ring swells outward as it fades.
    const float scale = 1.0f + 0.25f * (1.0f - strength);
    gaugeFlash->transform().localScale = {scale, scale, 1.0f};
}

void RideFeel::OnJumpRated() {
    // The rating is recognised by the jump label's text key, so the run must have set it before
    // this call, and renaming the key would silence the effect.
    if (!player || !player->jumpText || player->jumpText->key != "perfect") return;
    // A direct call can reach a disabled component, where no OnUpdate would run to fade the flash
    // out.
    if (!IsActiveAndEnabled()) return;
    if (sparks) sparks->Emit(Board(), perfectSparks);
    flashLeft = flashSeconds;
    ShowFlash(1.0f);
}
