#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/Ease.h"
#include "engine/SceneSystem.h"
#include "engine/Tween.h"
#include "engine/Vector3.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
class TweenLink;

// Runs the scene's tweens, once per frame after the components' updates, on game time: at time scale 0 every
// tween stands still. A tween's clock starts when it is made: it ends in the first update at which the game time
// since its creation reaches delay + duration (a tween made during a frame shows its start value in that frame).
// Callbacks run inside that update, in the order of the tweens' creation; a tween made by a callback advances
// from the next frame.
// Constructing the system attaches it to the scene; construct it before Scene::Start. Main thread only.
class TweenSystem : public SceneSystem {
public:
    // The ease of every tween that sets none.
    static constexpr Ease defaultEase = Ease::OutQuad;

    explicit TweenSystem(Scene& scene);
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;
    ~TweenSystem() override;

    static TweenSystem* Of(const Scene& scene);

    // See Tweens for the contracts.
    Tween Path(Transform& transform, std::span<const Vector3> points, float durationSeconds);
    Tween Move(Transform& transform, Vector3 to, float durationSeconds);
    Tween MoveY(Transform& transform, float y, float durationSeconds);
    Tween LocalRotateAddZ(Transform& transform, float degrees, float durationSeconds);
    Tween Float(GameObject& owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                float durationSeconds);
    Tween Float(GameObject& owner, std::function<void(float)> setter, float from, float to, float durationSeconds);
    Tween Float(GameObject& owner, float* value, float to, float durationSeconds);

    // Kills the tweens whose target is `target`; returns how many.
    int Kill(const void* target, bool complete = false);
    bool IsTweening(const void* target) const;
    size_t ActiveCount() const;

    void OnUpdate(Scene& scene) override;
    void OnSceneDestroyed(Scene& scene) override;

private:
    friend class Tween;
    friend class TweenLink;

    enum class Kind { Path, Move, MoveY, LocalRotateAddZ, Float };
    struct State {
        uint64_t id = 0;
        Kind kind = Kind::Float;
        GameObject* owner = nullptr;
        const void* target = nullptr;
        float duration = 0.0f;
        float delay = 0.0f;
        Ease ease = defaultEase;
        double elapsed = 0.0;
        double createdAt = 0.0;  // game time at creation
        bool started = false;
        bool done = false;
        Vector3 from, to;
        float fromValue = 0.0f, toValue = 0.0f;
        bool fromGetter = false;
        std::vector<Vector3> points;
        std::vector<float> reach;  // path distance from the start at which points[i] is reached
        float totalLength = 0.0f;
        int nextWaypoint = 0;
        std::function<float()> getter;
        std::function<void(float)> setter;
        float* value = nullptr;
        std::function<void()> onComplete;
        std::function<void(int)> onWaypoint;
    };

    State* Create(Kind kind, GameObject& owner, float durationSeconds);
    State* Find(uint64_t id) const;
    Tween HandleOf(State* state);
    void Advance(State& s);
    void Begin(State& s);
    void Apply(State& s, float eased, bool atEnd);
    void Complete(State& s);
    void OwnerGone(TweenLink* link);
    void Compact();

    Scene* scene;
    std::vector<std::unique_ptr<State>> states;  // in creation order (ids ascending)
    std::vector<std::unique_ptr<State>> pool;
    std::vector<TweenLink*> links;
};

}  // namespace engine
