/*
 * Fades in a screen that has just become active while a veil clears. OnLateUpdate spots the change
 * and runs the timer, Apply turns progress into both alphas, and OnDisable ends the fade and
 * forgets the first sample.
 */
#include "scene/ScreenFade.h"

#include <algorithm>

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Time.h"

void ScreenFade::Apply(float k) {
    k = std::clamp(k, 0.0f, 1.0f);
    if (current) current->alpha = k;
    if (veil) veil->color.a = veilAlpha * (1.0f - k);
}

void ScreenFade::OnDisable() {
    Apply(1.0f);
    for (Watched& w : screens) {
        if (w.group) w.group->alpha = 1.0f;
    }
    fading = false;
    current = nullptr;
    sampled = false;
}

void ScreenFade::OnLateUpdate() {
    for (Watched& w : screens) {
        const bool shown = w.screen && w.screen->activeInHierarchy();
        // The first pass only records what is showing, so a screen already open does not fade in.
        // If two appear in one frame, the later in the list wins.
        if (sampled && shown && !w.shown) {
            // Apply touches only the current group, so an interrupted fade would otherwise leave
            // the old screen half transparent.
            if (current && current != w.group) current->alpha = 1.0f;
            current = w.group;
            elapsed = 0.0f;
            fading = true;
            Apply(0.0f);
        }
        w.shown = shown;
    }
    sampled = true;
    if (!fading) return;
    elapsed += time().unscaledDeltaTime;
    // Halfway through 0.3 seconds the screen's alpha is 0.5 and the veil's is 0.55 * 0.5 = 0.275.
    // A duration of zero finishes at once instead of dividing by zero.
    Apply(seconds > 0.0f ? elapsed / seconds : 1.0f);
    if (elapsed >= seconds) fading = false;
}
