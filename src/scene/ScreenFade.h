#pragma once
#include <vector>

#include "engine/Component.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

// Softens the change between the menu and the ride: when one of `screens` is shown, its UI fades in from
// transparent over `seconds` of real time while a veil over the world clears. The screens themselves switch at
// once (their controls work from the first frame); only their look eases in. Each screen carries a CanvasGroup
// made with the scene. Switched off, everything is at rest: screens opaque, veil clear.
class ScreenFade : public engine::Component {
public:
    struct Watched {
        engine::GameObject* screen = nullptr;
        engine::CanvasGroup* group = nullptr;
        bool shown = false;
    };
    std::vector<Watched> screens;    // (scene)
    engine::Image* veil = nullptr;   // (scene) full-screen, over the world, under the popups; clear at rest
    float veilAlpha = 0.55f;
    float seconds = 0.3f;

    bool Fading() const { return fading; }

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void Apply(float k);
    engine::CanvasGroup* current = nullptr;
    float elapsed = 0.0f;
    bool fading = false;
    bool sampled = false;
};
