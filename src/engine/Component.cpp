/*
 * Turns changes of the enabled flag into OnEnable and OnDisable calls, and forwards deferred calls
 * and routines to the scene's shared lists with this component as their owner. CanSchedule gates
 * new work, while Deactivate clears whatever is left, so an inactive component keeps nothing
 * running. The accessors dereference the owner unchecked and need a component already added to an
 * object.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/HookGuard.h"
#include "engine/LayoutRebuilder.h"
#include "engine/Scene.h"

namespace engine {

Transform& Component::transform() const { return owner->transform(); }
Scene& Component::scene() const { return owner->scene(); }
Time& Component::time() const { return owner->scene().GetTime(); }
Random& Component::random() const { return owner->scene().GetRandom(); }

void Component::SetEnabled(bool value) {
    if (enabledSelf == value || destroyed) return;
    enabledSelf = value;
    if (owner) LayoutRebuilder::MarkForRebuild(*owner);
    // Before creation only the flag changes and no hook runs.
    if (!created) return;
    if (value && owner->activeInHierarchy()) {
        Activate();
    } else if (!value) {
        Deactivate();
    }
}

void Component::Activate() {
    if (active || destroyed || !enabledSelf) return;
    // Set before the hook, so an OnEnable that disables its own component reaches Deactivate's
    // work instead of its early return.
    active = true;
    GuardHook("OnEnable", this, [&] { OnEnable(); });
}

void Component::Deactivate() {
    if (!active) return;
    active = false;
    GuardHook("OnDisable", this, [&] { OnDisable(); });
    // Runs after OnDisable, so anything that hook leaves scheduled is removed too.
    scene().Routines().StopAll(this);
    scene().Deferred().CancelAll(this);
}

bool Component::CanSchedule() const {
    return !destroyed && enabledSelf && owner && owner->activeInHierarchy() && scene().IsStarted();
}

void Component::InvokeMethod(DeferredCalls::Method method, float delaySeconds, std::string_view name) {
    if (!CanSchedule()) return;  // an inactive component schedules nothing
    // The list stores absolute game time: a 0.5 s delay requested at 10.0 is due at 10.5.
    scene().Deferred().Add(this, method, name, time().time + delaySeconds);
}

void Component::CancelMethod(DeferredCalls::Method method) { scene().Deferred().Cancel(this, method); }
bool Component::IsMethodPending(DeferredCalls::Method method) const {
    return scene().Deferred().IsPending(this, method);
}
void Component::CancelInvoke() { scene().Deferred().CancelAll(this); }
bool Component::IsInvoking() const { return scene().Deferred().IsPending(this); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // The caller gets an empty handle, which StopRoutine ignores.
    if (!CanSchedule()) return {};  // an inactive component starts nothing
    return RoutineHandle(scene().Routines().Start(this, std::move(routine)));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle) scene().Routines().Stop(handle.Id());
}

void Component::StopAllRoutines() { scene().Routines().StopAll(this); }
size_t Component::RoutineCount() const { return scene().Routines().Count(this); }

}  // namespace engine
