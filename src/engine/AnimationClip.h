#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Color.h"
#include "engine/Vector3.h"

namespace engine {

class Transform;

// A named, keyframed animation of properties of objects and UI elements. Each track evaluates its curves at the
// sampled time and hands the result to a setter, so a clip drives anything that offers one (a transform's
// position or scale, a sprite's or an image's colour, a group's opacity) without knowing its class. The objects a
// clip is bound to must outlive it: bind the objects of the animation player's own hierarchy.
class AnimationClip {
public:
    explicit AnimationClip(std::string nameValue) : clipName(std::move(nameValue)) {}

    const std::string& name() const { return clipName; }
    // A looping clip starts over at its end; otherwise it stops on its last sample.
    bool loop = false;
    // The latest key time of all tracks, or the length set here when that is longer.
    float length() const;
    void SetLength(float seconds) { minimumLength = seconds; }

    void AddFloatTrack(AnimationCurve curve, std::function<void(float)> setter);
    void AddVector3Track(AnimationCurve x, AnimationCurve y, AnimationCurve z, std::function<void(Vector3)> setter);
    void AddColorTrack(AnimationCurve r, AnimationCurve g, AnimationCurve b, AnimationCurve a,
                       std::function<void(Color)> setter);
    // The local position or the local scale of a transform.
    void AddLocalPositionTrack(Transform& transform, AnimationCurve x, AnimationCurve y, AnimationCurve z);
    void AddLocalScaleTrack(Transform& transform, AnimationCurve x, AnimationCurve y, AnimationCurve z);

    // Evaluates every track at `seconds` and calls its setter, in the order the tracks were added.
    void Sample(float seconds) const;

private:
    struct Track {
        int components;  // 1 float, 3 vector, 4 colour
        AnimationCurve curves[4];
        std::function<void(float)> floatSetter;
        std::function<void(Vector3)> vectorSetter;
        std::function<void(Color)> colorSetter;
    };
    std::string clipName;
    float minimumLength = 0.0f;
    std::vector<Track> tracks;
};

}  // namespace engine
