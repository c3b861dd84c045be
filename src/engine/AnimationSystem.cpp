/*
 * Holds the list of players to advance and keeps it consistent with each player's back pointer. A
 * player registers when enabled and leaves when disabled or destroyed, while OnUpdate steps the
 * list. Whichever side goes first cuts the link: players call Unregister, the system calls Forget.
 * During a pass slots are set to null instead of erased, so code that walks the list has to expect
 * nulls.
 */
#include "engine/AnimationSystem.h"

#include <algorithm>

#include "engine/AnimationPlayer.h"
#include "engine/Scene.h"
#include "engine/SystemRegistry.h"

namespace engine {

AnimationSystem::AnimationSystem(Scene& sceneValue) : scene(&sceneValue) {
    SystemRegistry<AnimationSystem>::Add(scene, this);
    scene->AddSystem(this);
    // Players enabled before this system existed found none in OnEnable, so they are registered
    // here.
    for (Component* c : scene->CreatedComponents()) {
        if (auto* p = dynamic_cast<AnimationPlayer*>(c); p && p->IsActiveAndEnabled()) Register(p);
    }
}

AnimationSystem::~AnimationSystem() {
    for (AnimationPlayer* p : players)
        if (p) p->Forget();
    SystemRegistry<AnimationSystem>::Remove(this);
    if (scene) scene->RemoveSystem(this);
}

AnimationSystem* AnimationSystem::Of(const Scene& scene) { return SystemRegistry<AnimationSystem>::Find(&scene); }

size_t AnimationSystem::PlayerCount() const {
    return static_cast<size_t>(std::count_if(players.begin(), players.end(), [](auto* p) { return p != nullptr; }));
}

void AnimationSystem::Register(AnimationPlayer* player) {
    if (std::find(players.begin(), players.end(), player) != players.end()) return;
    players.push_back(player);
    player->system = this;
}

void AnimationSystem::Unregister(AnimationPlayer* player) {
    auto it = std::find(players.begin(), players.end(), player);
    if (it == players.end()) return;
    // Erasing during the pass would shift later players down and make the index loop skip one.
    if (updating) {
        *it = nullptr;  // removed after the pass
    } else {
        players.erase(it);
    }
}

void AnimationSystem::OnUpdate(Scene& sceneRef) {
    const Time& time = sceneRef.GetTime();
    updating = true;
    // Setters are game code: they may enable or disable players; players enabled now wait for the next frame.
    const size_t count = players.size();
    // Indexing also survives a Register that reallocates the list.
    for (size_t i = 0; i < count; ++i) {
        AnimationPlayer* p = players[i];
        if (!p) continue;
        if (p->unscaledTime) {
            p->Advance(time.unscaledDeltaTime, time.unscaledTime);
        } else {
            p->Advance(time.deltaTime, time.time);
        }
    }
    updating = false;
    std::erase(players, nullptr);
}

void AnimationSystem::OnSceneDestroyed(Scene&) {
    for (AnimationPlayer* p : players)
        if (p) p->Forget();
    players.clear();
    SystemRegistry<AnimationSystem>::Remove(this);
    // The destructor still runs later and must not call RemoveSystem on a scene that is gone.
    scene = nullptr;
}

}  // namespace engine
