/*
 * Forwards tween requests to the TweenSystem that does the work and keeps no state of its own. A
 * start call has an object to go by, so it looks the system up through that object's scene and
 * falls back to an empty Tween when there is none. Kill and IsTweening may get only a bare key,
 * which names no scene, so they ask every registered system and combine the answers.
 */
#include "engine/Tweens.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SystemRegistry.h"
#include "engine/TweenSystem.h"

namespace engine {
namespace {

// Logs on each failed lookup and returns null, so callers must test the result before using it.
TweenSystem* SystemOf(const GameObject& object) {
    TweenSystem* system = TweenSystem::Of(object.scene());
    if (!system) Log::Error("#Tweens: no tween system in the scene; " + object.name + " is not animated");
    return system;
}

}  // namespace

Tween Tweens::Path(Transform& transform, std::span<const Vector3> points, float durationSeconds) {
    TweenSystem* s = SystemOf(transform.gameObject());
    return s ? s->Path(transform, points, durationSeconds) : Tween();
}

Tween Tweens::Move(Transform& transform, Vector3 to, float durationSeconds) {
    TweenSystem* s = SystemOf(transform.gameObject());
    return s ? s->Move(transform, to, durationSeconds) : Tween();
}

Tween Tweens::MoveY(Transform& transform, float y, float durationSeconds) {
    TweenSystem* s = SystemOf(transform.gameObject());
    return s ? s->MoveY(transform, y, durationSeconds) : Tween();
}

Tween Tweens::LocalRotateAddZ(Transform& transform, float degrees, float durationSeconds) {
    TweenSystem* s = SystemOf(transform.gameObject());
    return s ? s->LocalRotateAddZ(transform, degrees, durationSeconds) : Tween();
}

// The callbacks are moved on only when a system exists; otherwise they are dropped unused on
// return.
Tween Tweens::Float(GameObject& owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                    float durationSeconds) {
    TweenSystem* s = SystemOf(owner);
    return s ? s->Float(owner, std::move(getter), std::move(setter), to, durationSeconds) : Tween();
}

Tween Tweens::Float(GameObject& owner, std::function<void(float)> setter, float from, float to,
                    float durationSeconds) {
    TweenSystem* s = SystemOf(owner);
    return s ? s->Float(owner, std::move(setter), from, to, durationSeconds) : Tween();
}

Tween Tweens::Float(GameObject& owner, float* value, float to, float durationSeconds) {
    TweenSystem* s = SystemOf(owner);
    return s ? s->Float(owner, value, to, durationSeconds) : Tween();
}

// The cast selects the const void* overload. Without it the call would match this same overload
// and recurse without end.
int Tweens::Kill(const GameObject& object, bool complete) { return Kill(static_cast<const void*>(&object), complete); }

int Tweens::Kill(const Transform& transform, bool complete) { return Kill(transform.gameObject(), complete); }

int Tweens::Kill(const void* target, bool complete) {
    int count = 0;
    SystemRegistry<TweenSystem>::ForEach([&](TweenSystem& s) { count += s.Kill(target, complete); });
    return count;
}

bool Tweens::IsTweening(const void* target) {
    bool found = false;
    // Once one system has answered yes, the short circuit spares the others the search.
    SystemRegistry<TweenSystem>::ForEach([&](TweenSystem& s) { found = found || s.IsTweening(target); });
    return found;
}

}  // namespace engine
