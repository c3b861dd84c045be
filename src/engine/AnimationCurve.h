#pragma once
#include <span>
#include <vector>

namespace engine {

// One key of a curve: a value at a time, with the slopes (value per time unit) of the curve arriving at the key
// (inTangent) and leaving it (outTangent). An infinite tangent makes the segment a step: the curve holds the
// left key's value until the right key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A curve of keyframes evaluated with cubic Hermite segments between neighbouring keys (the left key's out-tangent
// and the right key's in-tangent), as common engines do. Before the first key the curve holds the first value,
// after the last key the last value. An empty curve is 0. Evaluate allocates nothing.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1), starting and ending with a flat slope.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;

    // Inserts the key in time order (a key at the time of an existing one replaces it); returns its index.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    // Makes every segment straight: each key's tangents become the slopes of its neighbouring segments.
    void SetLinearTangents();

    std::span<const Keyframe> keys() const { return keyframes; }
    size_t length() const { return keyframes.size(); }
    // Time of the first and the last key (0 when empty).
    float StartTime() const { return keyframes.empty() ? 0.0f : keyframes.front().time; }
    float EndTime() const { return keyframes.empty() ? 0.0f : keyframes.back().time; }

private:
    std::vector<Keyframe> keyframes;
};

}  // namespace engine
