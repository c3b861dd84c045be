#pragma once
#include <string_view>

#include "engine/DeferredCalls.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Scene;
class Time;
class Random;
class Transform;
class Collider2D;
struct PointerEvent;

// A piece of behaviour on a scene object. The scene calls the hooks; a component never calls its own hooks
// and no override has to call the base. Every hook runs on the main thread; an exception thrown by a hook is
// logged by the engine and goes no further.
//
// Lifecycle: OnCreate once, the first time its object is active in the scene (also when the component itself
// is disabled); then OnEnable/OnDisable each time it becomes active-and-enabled or stops being so; OnStart once,
// before its first OnUpdate; OnDestroy once when its object is destroyed or the scene ends.
// Becoming inactive (disabled, or its object deactivated) stops its routines and cancels its deferred calls.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    Scene& scene() const;
    Time& time() const;
    Random& random() const;

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    // Enabled, created and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return active; }
    bool IsCreated() const { return created; }

    // Deferred calls of this component's own operation after delaySeconds of game time.
    template <typename T>
    void Invoke(void (T::*method)(), float delaySeconds, std::string_view name = {}) {
        InvokeMethod(static_cast<DeferredCalls::Method>(method), delaySeconds, name);
    }
    template <typename T>
    void CancelInvoke(void (T::*method)()) {
        CancelMethod(static_cast<DeferredCalls::Method>(method));
    }
    void CancelInvoke();
    template <typename T>
    bool IsInvoking(void (T::*method)()) const {
        return IsMethodPending(static_cast<DeferredCalls::Method>(method));
    }
    bool IsInvoking() const;

    // Routines owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    size_t RoutineCount() const;

protected:
    // The object, or null before the component is added to one.
    GameObject* Owner() const { return owner; }
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPhysicsStep() {}
    // A collider entered a trigger collider of this component's object (after the physics step).
    virtual void OnTriggerEnter(Collider2D& other) { (void)other; }
    // Pointer events of a UI element on this component's object.
    virtual void OnPointerDown(const PointerEvent& event) { (void)event; }
    virtual void OnPointerUp(const PointerEvent& event) { (void)event; }
    virtual void OnPointerClick(const PointerEvent& event) { (void)event; }
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    void InvokeMethod(DeferredCalls::Method method, float delaySeconds, std::string_view name);
    void CancelMethod(DeferredCalls::Method method);
    bool IsMethodPending(DeferredCalls::Method method) const;
    bool CanSchedule() const;
    void Activate();
    void Deactivate();

    GameObject* owner = nullptr;
    bool enabledSelf = true;
    bool created = false;
    bool active = false;
    bool started = false;
    bool destroyed = false;
};

}  // namespace engine
