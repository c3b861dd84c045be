/*
 * Drives a popup's entrance from one clock, elapsed. OnEnable starts it at minus the delay,
 * OnUpdate advances it and Apply turns it into scale and opacity. Crossing zero fires onShown,
 * which without a delay happens inside OnEnable, so the callback must be set before showing.
 */
#include "scene/PopupAppear.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Time.h"
#include "engine/Transform.h"

float PopupAppear::ScaleAt(float t) const {
    if (popSeconds <= 0.0f || t >= popSeconds) return 1.0f;
    const float x = std::max(0.0f, t / popSeconds);
    // Out to the overshoot over the first 65 %, eased, then back to 1.
    constexpr float turn = 0.65f;
    if (x < turn) {
        // With the default values the first part lasts 0.182 s; half way, at 0.091 s, eased is
        // 0.75 and the scale 0.9525.
        const float u = x / turn;
        const float eased = 1.0f - (1.0f - u) * (1.0f - u);
        return startScale + (overshoot - startScale) * eased;
    }
    const float u = (x - turn) / (1.0f - turn);
    return overshoot + (1.0f - overshoot) * u * u * (3.0f - 2.0f * u);
}

void PopupAppear::Apply(float t) {
    const float s = t < 0.0f ? 0.0f : ScaleAt(t);
    if (panel) panel->localScale = {s, s, 1.0f};
    if (backdrop) {
        const float k = fadeSeconds > 0.0f ? std::clamp(t / fadeSeconds, 0.0f, 1.0f) : 1.0f;
        backdrop->color.a = backdropAlpha * k;
    }
}

void PopupAppear::OnEnable() {
    // The backdrop's colour at rest is the scene's, taken at the first showing.
    if (backdrop && !captured) backdropAlpha = backdrop->color.a;
    // Set even without a backdrop: one assigned after the first showing fades to opacity 1.
    captured = true;
    elapsed = -std::max(0.0f, delaySeconds);
    playing = true;
    shownCalled = false;
    Apply(elapsed);
    if (elapsed >= 0.0f) Shown();
}

void PopupAppear::Shown() {
    shownCalled = true;
    if (onShown) onShown();
}

void PopupAppear::OnUpdate() {
    if (!playing) return;
    elapsed += time().unscaledDeltaTime;
    if (elapsed >= 0.0f && !shownCalled) Shown();
    Apply(elapsed);
    if (elapsed >= std::max(popSeconds, fadeSeconds)) playing = false;
}

void PopupAppear::OnDisable() {
    playing = false;
    // A time far past both durations gives the resting state.
    Apply(1e6f);
}
