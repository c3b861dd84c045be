#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DeferredCalls.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneSystem.h"
#include "engine/Time.h"

namespace engine {

class MainThreadQueue;

// The one scene: owns every object, the clocks, the random source, the deferred calls and the routines,
// and runs the frame loop (Tick). Objects are created while the scene is built; Start() (or the first Tick)
// creates the components of the active objects in the order they were added, so the object added first is
// created first (the hub).
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Marks the object and its children; they are disabled and destroyed at the end of the frame.
    void Destroy(GameObject& object);
    // First object of that name anywhere in the scene, active or not.
    GameObject* Find(std::string_view name) const;
    const std::vector<GameObject*>& Roots() const { return roots; }

    Time& GetTime() { return time; }
    const Time& GetTime() const { return time; }
    Random& GetRandom() { return random; }
    DeferredCalls& Deferred() { return deferred; }
    RoutineScheduler& Routines() { return routines; }

    void SetMainThreadQueue(MainThreadQueue* queue) { mainThreadQueue = queue; }
    void AddSystem(SceneSystem* system);
    void RemoveSystem(SceneSystem* system);

    void Start();
    bool IsStarted() const { return started; }
    // One frame of realDeltaSeconds: callbacks, physics steps, updates, deferred calls, routines, drawing.
    void Tick(double realDeltaSeconds);
    // Disables and destroys every object (the scene ends).
    void Shutdown();
    // True from the start of Shutdown: disable hooks that run then should not switch other objects on.
    bool IsShuttingDown() const { return shuttingDown; }

    // Every created component, in creation order (the order of the per-frame hooks).
    const std::vector<Component*>& CreatedComponents() const { return createdComponents; }

private:
    friend class SceneSystem;  // a system destroyed first leaves the scene
    friend class GameObject;
    friend class Component;

    void RegisterCreated(Component* component);
    void RunStarts();
    void FlushDestroyed();
    void DestroyNow(GameObject* object);
    template <typename Hook>
    void ForEachActive(Hook hook);

    Time time;
    Random random;
    DeferredCalls deferred;
    RoutineScheduler routines{*this};
    MainThreadQueue* mainThreadQueue = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;
    std::vector<Component*> createdComponents;
    std::vector<SceneSystem*> systems;
    std::vector<GameObject*> pendingDestroy;
    bool started = false;
    bool shuttingDown = false;
};

}  // namespace engine
