#include "scene/PopOnEnable.h"

#include "engine/Time.h"
#include "engine/Transform.h"

void PopOnEnable::OnEnable() {
    elapsed = 0.0f;
    transform().localScale = {startScale, startScale, 1.0f};
}

void PopOnEnable::OnUpdate() {
    if (elapsed >= popSeconds) return;
    elapsed += time().deltaTime;
    float t = elapsed >= popSeconds ? 1.0f : elapsed / popSeconds;
    // Up to the overshoot in the first 60 %, then back to 1.
    float scale = t < 0.6f ? startScale + (overshoot - startScale) * (t / 0.6f)
                           : overshoot + (1.0f - overshoot) * ((t - 0.6f) / 0.4f);
    transform().localScale = {scale, scale, 1.0f};
}
