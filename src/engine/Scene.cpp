/*
 * Runs a scene's life: objects are created into a tree, ticked once per frame and destroyed at the
 * end of one. The objects list owns them; roots, child lists and pendingDestroy only point to
 * them. Tick fixes the order: physics steps, starts, updates, deferred calls, routines, late
 * updates, drawing, end-of-frame routines, then queued destruction. Component hooks called here go
 * through GuardHook, and may create objects or ask for destruction while a pass runs.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/AssetCache.h"
#include "engine/HookGuard.h"
#include "engine/LayoutRebuilder.h"
#include "engine/MainThreadQueue.h"
#include "engine/SettingsStore.h"

namespace engine {

Scene::Scene() : mainThreadQueue(&MainThreadQueue::Main()) {}

Scene::~Scene() { Shutdown(); }

// A system and a scene each list the other, and either may go first: here the system leaves its
// scenes, and Shutdown does the reverse.
SceneSystem::~SceneSystem() {
    for (Scene* scene : scenes) std::erase(scene->systems, this);
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* object = objects.back().get();
    object->parentObject = parent;
    (parent ? parent->childObjects : roots).push_back(object);
    return *object;
}

// Only queues the object. It stays in the tree, and Find can still return it, until FlushDestroyed
// runs near the end of the Tick.
void Scene::Destroy(GameObject& object) {
    if (object.destroyed) return;
    pendingDestroy.push_back(&object);
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& object : objects) {
        if (!object->destroyed && object->name == name) return object.get();
    }
    return nullptr;
}

void Scene::AddSystem(SceneSystem* system) {
    if (std::find(systems.begin(), systems.end(), system) != systems.end()) return;
    systems.push_back(system);
    system->scenes.push_back(this);
}

void Scene::RemoveSystem(SceneSystem* system) {
    std::erase(systems, system);
    std::erase(system->scenes, this);
}

void Scene::RegisterCreated(Component* component) { createdComponents.push_back(component); }

void Scene::Start() {
    if (started) return;
    started = true;
    // Index loop: hooks may add roots.
    for (size_t i = 0; i < roots.size(); ++i) {
        GameObject* root = roots[i];
        if (root->activeFlag && !root->destroyed) root->PropagateActivation(true);
    }
}

template <typename Hook>
void Scene::ForEachActive(Hook hook) {
    // Components created during the pass get their first call in the next frame.
    const size_t count = createdComponents.size();
    // Goes by index because a hook that creates a component can make the vector grow and move. The
    // active flag is read just before each call, so a component switched off by an earlier hook is
    // skipped.
    for (size_t i = 0; i < count; ++i) {
        Component* c = createdComponents[i];
        if (c->active && c->started) hook(c);
    }
}

void Scene::RunStarts() {
    const size_t count = createdComponents.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = createdComponents[i];
        if (c->active && !c->started) {
            c->started = true;
            GuardHook("OnStart", c, [&] { c->OnStart(); });
        }
    }
}

void Scene::Tick(double realDeltaSeconds) {
    if (!started) Start();
    time.BeginFrame(realDeltaSeconds);
    // What the frame's events store goes to disk in one transaction once its update is done, before it is drawn.
    SettingsStore::BeginFrame();
    if (mainThreadQueue) mainThreadQueue->RunPending(time.unscaledTime);
    for (SceneSystem* s : systems) s->OnFrameBegin(*this);

    const float frameDelta = time.deltaTime;
    const int steps = time.TakePhysicsSteps();
    for (int step = 0; step < steps; ++step) {
        // Hooks see the fixed step as deltaTime during physics; the frame's own value comes back
        // after the loop. With a fixed step of 0.02 and 2 steps, fixedTime grows by 0.04.
        time.deltaTime = time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        ForEachActive([](Component* c) { GuardHook("OnPhysicsStep", c, [&] { c->OnPhysicsStep(); }); });
        for (SceneSystem* s : systems) s->OnPhysicsStep(*this, time.fixedDeltaTime);
        for (SceneSystem* s : systems) s->OnAfterPhysicsStep(*this);
    }
    time.deltaTime = frameDelta;

    // Starts come after physics and before updates: a component can get OnStart and its first
    // OnUpdate in the same frame, but its first OnPhysicsStep only in a later one.
    RunStarts();
    ForEachActive([](Component* c) { GuardHook("OnUpdate", c, [&] { c->OnUpdate(); }); });
    for (SceneSystem* s : systems) s->OnUpdate(*this);
    deferred.RunDue(time.time);
    routines.ResumeFrame(time);
    ForEachActive([](Component* c) { GuardHook("OnLateUpdate", c, [&] { c->OnLateUpdate(); }); });
    for (SceneSystem* s : systems) s->OnLateUpdate(*this);
    SettingsStore::EndFrame();
    for (SceneSystem* s : systems) s->OnRender(*this);
    routines.ResumeEndOfFrame(time);
    for (SceneSystem* s : systems) s->OnFrameEnd(*this);
    FlushDestroyed();
    SettingsStore::SaveUnsavedIfDue();  // changes the disk refused are tried again every few seconds
    AssetCache::SweepIfDue();           // pictures no frame drew for a while let go
    ++time.frameCount;
}

void Scene::FlushDestroyed() {
    while (!pendingDestroy.empty()) {
        std::vector<GameObject*> batch;
        // Hooks run by DestroyNow may call Destroy again; the swap keeps them from growing the
        // list being walked, and the outer loop takes what they added.
        batch.swap(pendingDestroy);
        for (GameObject* object : batch) {
            if (!object->destroyed) DestroyNow(object);
        }
    }
}

void Scene::DestroyNow(GameObject* object) {
    // Disable first (hooks still see a whole hierarchy), then destroy children before parents.
    if (object->activeInHierarchy() && started) object->PropagateActivation(false);
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (GameObject* child : o->childObjects) stack.push_back(child);
    }
    // The walk lists each parent before its children, so reading it backwards destroys children
    // first: for A with children B and C it holds A, C, B and is destroyed as B, C, A.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        o->destroyed = true;
        for (auto& c : o->components) {
            routines.StopAll(c.get());
            deferred.CancelAll(c.get());
            if (c->created && !c->destroyed) {
                c->destroyed = true;
                GuardHook("OnDestroy", c.get(), [&] { c->OnDestroy(); });
            }
            c->destroyed = true;
        }
    }
    // Unlink and free; the parent's layout group closes the gap.
    if (object->parentObject) LayoutRebuilder::MarkChildLeft(*object->parentObject);
    auto& siblings = object->parentObject ? object->parentObject->childObjects : roots;
    std::erase(siblings, object);
    // These raw pointers must go before the erase below frees the components, or the next pass
    // would call into freed memory.
    for (GameObject* o : order) {
        for (auto& c : o->components) std::erase(createdComponents, c.get());
    }
    std::erase_if(objects, [&](const std::unique_ptr<GameObject>& p) {
        return std::find(order.begin(), order.end(), p.get()) != order.end();
    });
}

void Scene::Shutdown() {
    if (shuttingDown) return;
    shuttingDown = true;
    // Systems are told first, while the objects they may point to still exist.
    for (SceneSystem* s : systems) s->OnSceneDestroyed(*this);
    // The scene ends: every active component is disabled, then every created one destroyed, in creation order.
    if (started) {
        // Walks a copy, since a hook may add a root.
        for (GameObject* root : std::vector<GameObject*>(roots)) {
            if (root->activeInHierarchy()) root->PropagateActivation(false);
        }
    }
    for (Component* c : createdComponents) {
        routines.StopAll(c);
        if (!c->destroyed) {
            c->destroyed = true;
            GuardHook("OnDestroy", c, [&] { c->OnDestroy(); });
        }
    }
    routines.Clear();
    deferred.Clear();
    createdComponents.clear();
    roots.clear();
    pendingDestroy.clear();
    objects.clear();
    // Systems can outlive the scene; without this, ~SceneSystem would reach into a scene that is
    // gone.
    for (SceneSystem* s : systems) std::erase(s->scenes, this);
    systems.clear();
}

}  // namespace engine
