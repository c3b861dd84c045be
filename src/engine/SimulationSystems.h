#pragma once
#include "engine/AnimationSystem.h"
#include "engine/AudioSystem.h"
#include "engine/PhysicsWorld.h"
#include "engine/TweenSystem.h"

namespace engine {

class Scene;

// The engine's simulation services for one scene, attached in their frame order: physics (world step and trigger
// hooks in the physics steps), then tweens, animation players and audio (after the components' updates). Make it
// right after the scene and before Scene::Start; it may outlive the scene or die first. For headless runs call
// AudioSystem::SetSilent(true) before making it.
class SimulationSystems {
public:
    explicit SimulationSystems(Scene& scene) : physics(scene), tweens(scene), animations(scene), audio(scene) {}

    PhysicsWorld physics;
    TweenSystem tweens;
    AnimationSystem animations;
    AudioSystem audio;
};

}  // namespace engine
