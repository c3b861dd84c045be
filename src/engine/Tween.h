#pragma once
#include <cstdint>
#include <functional>

#include "engine/Ease.h"

namespace engine {

class TweenSystem;

// A handle to a running tween (see Tweens for how to start one). A copyable reference: dropping it stops
// nothing; every call on a tween that has ended, was killed or whose system is gone does nothing, so handles stay
// safe when their object is destroyed. Settings made right after creation apply from the tween's first update.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // Game seconds to wait before starting; the start value is read when the delay is over.
    Tween& SetDelay(float seconds);
    // The key that Tweens::Kill finds the tween by (default: the animated object).
    Tween& SetTarget(const void* target);
    // Called once when the tween reaches its end (not when killed without completing).
    Tween& OnComplete(std::function<void()> callback);
    // Path tweens: called with the index of each point reached, see Tweens::Path.
    Tween& OnWaypoint(std::function<void(int)> callback);

    // Stops the tween where it is; with complete, jumps to the end value and calls its completion first.
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    friend class TweenSystem;
    Tween(TweenSystem* systemValue, uint64_t idValue) : system(systemValue), id(idValue) {}

    TweenSystem* system = nullptr;
    uint64_t id = 0;
};

}  // namespace engine
