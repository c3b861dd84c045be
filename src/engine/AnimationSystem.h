#pragma once
#include <cstddef>
#include <vector>

#include "engine/SceneSystem.h"

namespace engine {

class AnimationPlayer;
class Scene;

// Advances the scene's enabled animation players once per frame, after the components' updates, in the order they
// were enabled. Constructing it attaches it to the scene; construct it before Scene::Start.
class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene& scene);
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;
    ~AnimationSystem() override;

    static AnimationSystem* Of(const Scene& scene);
    size_t PlayerCount() const;

    void OnUpdate(Scene& scene) override;
    void OnSceneDestroyed(Scene& scene) override;

private:
    friend class AnimationPlayer;
    void Register(AnimationPlayer* player);
    void Unregister(AnimationPlayer* player);

    Scene* scene;
    std::vector<AnimationPlayer*> players;
    bool updating = false;
};

}  // namespace engine
