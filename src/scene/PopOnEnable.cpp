/*
 * Derives scale and opacity from the time since the object was enabled. OnEnable resets the clock
 * and the look, and OnUpdate plays until the end time.
 */
#include "scene/PopOnEnable.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void PopOnEnable::OnCreate() { graphic = gameObject().GetComponent<engine::Graphic>(); }

void PopOnEnable::OnEnable() {
    elapsed = 0.0f;
    transform().localScale = {startScale, startScale, 1.0f};
    if (graphic) graphic->color.a = 1.0f;
}

void PopOnEnable::OnUpdate() {
    // Without a hold there is no fade and the end is popSeconds; a hold of 1 with the defaults
    // ends at 1.7 seconds.
    const float end = popSeconds + (holdSeconds > 0.0f ? holdSeconds + fadeSeconds : 0.0f);
    // Tested before the clock advances, so the frame that crosses the end still writes the final
    // values.
    if (elapsed >= end) return;
    elapsed += time().deltaTime;
    float t = std::min(1.0f, elapsed / popSeconds);
    // Up to the overshoot in the first 60 %, then back to 1.
    float scale = t < 0.6f ? startScale + (overshoot - startScale) * (t / 0.6f)
                           : overshoot + (1.0f - overshoot) * ((t - 0.6f) / 0.4f);
    transform().localScale = {scale, scale, 1.0f};
    if (graphic && holdSeconds > 0.0f) {
        float fade = (elapsed - popSeconds - holdSeconds) / fadeSeconds;
        graphic->color.a = 1.0f - std::clamp(fade, 0.0f, 1.0f);
    }
}
