/*
 * Shake sets the strength and length, OnUpdate advances the clock, and Offset computes the
 * displacement from that state alone, so repeated calls within a frame agree.
 */
#include "engine/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Time.h"

namespace engine {

void CameraShake::Shake(float amplitudeValue, float seconds) {
    if (amplitudeValue <= 0.0f || seconds <= 0.0f) return;
    // Strength left, falling linearly: halfway through a shake of 10 it is 5, so a new 4 is
    // ignored and a new 6 restarts the clock.
    const float remaining = IsShaking() ? amplitude * (1.0f - elapsed / duration) : 0.0f;
    if (remaining >= amplitudeValue) return;
    amplitude = amplitudeValue;
    duration = seconds;
    elapsed = 0.0f;
}

void CameraShake::Stop() { elapsed = duration = amplitude = 0.0f; }

void CameraShake::OnDisable() { Stop(); }

void CameraShake::OnUpdate() {
    if (IsShaking()) elapsed = std::min(duration, elapsed + time().deltaTime);
}

Vector3 CameraShake::Offset() const {
    if (!IsShaking()) return {};
    const float fade = 1.0f - elapsed / duration;
    // Squaring softens the end: halfway through, a quarter of the amplitude is left.
    const float size = amplitude * fade * fade;
    const float phase = 2.0f * std::numbers::pi_v<float> * frequency * elapsed;
    // Two incommensurate waves per axis: an irregular wobble that starts from the centre.
    const float x = 0.7f * std::sin(phase) + 0.3f * std::sin(phase * 2.3f + 1.1f) - 0.3f * std::sin(1.1f);
    const float y = 0.6f * std::sin(phase * 1.3f + 0.5f) + 0.4f * std::sin(phase * 3.1f) - 0.6f * std::sin(0.5f);
    return {x * size, y * size, 0.0f};
}

}  // namespace engine
