#pragma once
#include <functional>

#include "engine/Component.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

// A popup's entrance, each time it is shown: its panel scales in from startScale past full size and settles
// (over popSeconds), and its backdrop fades in to the colour the scene gave it (over fadeSeconds). Real time: a
// popup shown while the game is paused animates all the same. onShown runs once per showing (the end popups
// play their win or lose sound). Hidden mid-way, nothing is left running and the next showing starts afresh;
// the panel and backdrop are at rest (full size, full colour) whenever the popup is hidden.
class PopupAppear : public engine::Component {
public:
    engine::Transform* panel = nullptr;   // (scene)
    engine::Image* backdrop = nullptr;    // (scene) optional
    std::function<void()> onShown;        // (scene) optional
    float popSeconds = 0.28f;
    float fadeSeconds = 0.2f;
    float startScale = 0.6f;
    float overshoot = 1.07f;
    // The entrance waits this long first, nothing of the popup shown (the pass popup, after the finish's moment);
    // onShown runs when it starts.
    float delaySeconds = 0.0f;

    // The panel's scale at t seconds into the entrance (1 from popSeconds on).
    float ScaleAt(float t) const;
    bool Playing() const { return playing; }

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Apply(float t);  // t < 0: still waiting, nothing shown
    void Shown();
    float elapsed = 0.0f;
    float backdropAlpha = 1.0f;
    bool playing = false;
    bool captured = false;
    bool shownCalled = false;
};
