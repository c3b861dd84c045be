/*
 * Keeps keys sorted by strictly increasing time and blends between the two around a given time.
 * Keys enter through AddKey, including those of the constructor and the factories, and that order
 * is what lets Evaluate find a segment by binary search and divide by its length.
 * SetLinearTangents rewrites slopes for the keys present, so it has to run again after keys
 * change.
 */
#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With t0 == t1 the slope falls back to 0, and AddKey then keeps just the second key.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve{{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}};
}

int AnimationCurve::AddKey(Keyframe key) {
    // Tangents are not checked, because an infinite one is legal and marks a step.
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) return -1;
    auto it = std::lower_bound(keyframes.begin(), keyframes.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keyframes.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keyframes.insert(it, key);
    }
    return static_cast<int>(it - keyframes.begin());
}

void AnimationCurve::SetLinearTangents() {
    const size_t n = keyframes.size();
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = keyframes[i];
        if (i + 1 < n) {
            const Keyframe& next = keyframes[i + 1];
            k.outTangent = (next.value - k.value) / (next.time - k.time);
        } else {
            k.outTangent = i > 0 ? keyframes[i - 1].outTangent : 0.0f;
        }
        // The previous key's outTangent was already rewritten in this pass, so both ends of a
        // segment get the same slope.
        k.inTangent = i > 0 ? keyframes[i - 1].outTangent : k.outTangent;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keyframes.empty()) return 0.0f;
    // NaN fails both range checks below and would make the search return end().
    if (std::isnan(time)) return keyframes.front().value;
    if (time <= keyframes.front().time) return keyframes.front().value;
    if (time >= keyframes.back().time) return keyframes.back().value;
    // The segment whose right key is the first key after `time`.
    auto right = std::upper_bound(keyframes.begin(), keyframes.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float dt = k1.time - k0.time;
    const float m0 = k0.outTangent;
    const float m1 = k1.inTangent;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // For keys (0, 0) and (2, 4) with slopes 2, time 0.5 gives s = 0.25 and 0 + 0.5625 + 0.625 -
    // 0.1875 = 1, the straight line.
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

}  // namespace engine
