/*
 * Stores curves together with the setter that takes their values, and plays them back by
 * evaluating the curves at a given time. The transform helpers build on the Vector3 track, and a
 * track's component count decides which setter Sample calls. No playing position is kept here: the
 * caller passes the time, and length tells it where the clip ends.
 */
#include "engine/AnimationClip.h"

#include <algorithm>

#include "engine/Transform.h"

namespace engine {

float AnimationClip::length() const {
    // Starting from the set length means it can only extend the clip: 2 with keys ending at 1.5
    // gives 2, with keys ending at 3 gives 3.
    float end = minimumLength;
    for (const Track& t : tracks)
        for (int i = 0; i < t.components; ++i) end = std::max(end, t.curves[i].EndTime());
    return end;
}

void AnimationClip::AddFloatTrack(AnimationCurve curve, std::function<void(float)> setter) {
    Track t{1, {std::move(curve)}, std::move(setter), nullptr, nullptr};
    tracks.push_back(std::move(t));
}

void AnimationClip::AddVector3Track(AnimationCurve x, AnimationCurve y, AnimationCurve z,
                                    std::function<void(Vector3)> setter) {
    Track t{3, {std::move(x), std::move(y), std::move(z)}, nullptr, std::move(setter), nullptr};
    tracks.push_back(std::move(t));
}

void AnimationClip::AddColorTrack(AnimationCurve r, AnimationCurve g, AnimationCurve b, AnimationCurve a,
                                  std::function<void(Color)> setter) {
    Track t{4, {std::move(r), std::move(g), std::move(b), std::move(a)}, nullptr, nullptr, std::move(setter)};
    tracks.push_back(std::move(t));
}

void AnimationClip::AddLocalPositionTrack(Transform& transform, AnimationCurve x, AnimationCurve y,
                                          AnimationCurve z) {
    // Each sample overwrites all three axes, and an empty curve evaluates to 0, so an axis that
    // should stay put needs a curve holding its value.
    AddVector3Track(std::move(x), std::move(y), std::move(z),
                    [&transform](Vector3 v) { transform.localPosition = v; });
}

void AnimationClip::AddLocalScaleTrack(Transform& transform, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
    AddVector3Track(std::move(x), std::move(y), std::move(z), [&transform](Vector3 v) { transform.localScale = v; });
}

// The time is neither wrapped nor clamped here; a track that ends early holds its last value while
// longer ones go on.
void AnimationClip::Sample(float seconds) const {
    for (const Track& t : tracks) {
        switch (t.components) {
            case 1:
                if (t.floatSetter) t.floatSetter(t.curves[0].Evaluate(seconds));
                break;
            case 3:
                if (t.vectorSetter)
                    t.vectorSetter({t.curves[0].Evaluate(seconds), t.curves[1].Evaluate(seconds),
                                    t.curves[2].Evaluate(seconds)});
                break;
            default:
                if (t.colorSetter)
                    t.colorSetter({t.curves[0].Evaluate(seconds), t.curves[1].Evaluate(seconds),
                                   t.curves[2].Evaluate(seconds), t.curves[3].Evaluate(seconds)});
                break;
        }
    }
}

}  // namespace engine
