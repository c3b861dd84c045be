#pragma once
#include <vector>

namespace engine {

class Scene;

// An engine service that takes part in the frame loop (input, physics, tweens, audio, rendering, ...).
// Systems are not owned by the scene; they run in the order they were added. A system destroyed before a scene
// it was added to leaves that scene (which then never calls it again). Per frame:
//   OnFrameBegin                      after main-thread callbacks, before physics (input is read here)
//   per physics step: OnPhysicsStep   after the components' physics-step hooks (the world step)
//                     OnAfterPhysicsStep  (trigger events are delivered here, outside the world step)
//   OnUpdate                          after the components' per-frame updates (tweens, animations, audio)
//   OnLateUpdate                      after the components' after-update hooks
//   OnRender                          draws the frame
//   OnFrameEnd                        after end-of-frame routines (screenshots of the drawn frame)
class SceneSystem {
public:
    SceneSystem() = default;
    SceneSystem(const SceneSystem&) = delete;
    SceneSystem& operator=(const SceneSystem&) = delete;
    virtual ~SceneSystem();
    virtual void OnFrameBegin(Scene&) {}
    virtual void OnPhysicsStep(Scene&, float fixedDeltaSeconds) { (void)fixedDeltaSeconds; }
    virtual void OnAfterPhysicsStep(Scene&) {}
    virtual void OnUpdate(Scene&) {}
    virtual void OnLateUpdate(Scene&) {}
    virtual void OnRender(Scene&) {}
    virtual void OnFrameEnd(Scene&) {}
    // The scene is being torn down; drop every reference to its objects.
    virtual void OnSceneDestroyed(Scene&) {}

private:
    friend class Scene;
    std::vector<Scene*> scenes;  // the scenes this system was added to and that still exist
};

}  // namespace engine
