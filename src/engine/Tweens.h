#pragma once
#include <functional>
#include <span>

#include "engine/Tween.h"
#include "engine/Vector3.h"

namespace engine {

class GameObject;
class Transform;

// Starting and killing tweens: the short form of the scene's TweenSystem (found through the object's scene).
// Every tween runs on game time, starts from the current value when its delay is over, eases with
// TweenSystem::defaultEase (Ease::OutQuad) unless SetEase says otherwise, and dies with the object it animates.
// Without a tween system in the scene these log an error and return an inactive handle.
class Tweens {
public:
    // Moves the object's world position from where it is when the tween starts through `points`, along straight
    // segments at constant speed over the whole path (each segment's length measured with 10 samples), in
    // durationSeconds with the ease applied to the distance travelled. The rotation is left alone.
    // Waypoint callback: OnWaypoint receives i when the object arrives at points[i], for every i in order, once
    // each, after the position of that frame is set. Index 0 is reported at the start only when the object
    // already stands on points[0]; otherwise when it gets there. Points reached in the same frame are reported
    // together in order; the last index is reported at the end, right before the completion callback.
    static Tween Path(Transform& transform, std::span<const Vector3> points, float durationSeconds);
    // World position to `to`.
    static Tween Move(Transform& transform, Vector3 to, float durationSeconds);
    // World y to `y`; x and z are left alone.
    static Tween MoveY(Transform& transform, float y, float durationSeconds);
    // Adds `degrees` about z to the local rotation the object has when the tween starts (the tween sets the
    // local z angle while it runs; x and y are left alone).
    static Tween LocalRotateAddZ(Transform& transform, float degrees, float durationSeconds);

    // A float value, for fill amounts and the like. `owner` is the object the value belongs to: the tween dies with
    // it and is its target (SetTarget gives another key, e.g. the image). The start value is read with the getter
    // (or from *value) when the tween starts; the setter receives every new value.
    static Tween Float(GameObject& owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                       float durationSeconds);
    static Tween Float(GameObject& owner, std::function<void(float)> setter, float from, float to,
                       float durationSeconds);
    static Tween Float(GameObject& owner, float* value, float to, float durationSeconds);

    // Kills every tween of the target (the object for the tweens above, or the key given to SetTarget), without
    // completion unless asked; returns how many.
    static int Kill(const GameObject& object, bool complete = false);
    static int Kill(const Transform& transform, bool complete = false);
    static int Kill(const void* target, bool complete = false);
    static bool IsTweening(const void* target);
};

}  // namespace engine
