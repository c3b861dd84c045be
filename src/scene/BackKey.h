#pragma once
#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// The Back key (Escape on a desktop, Back on Android). Each frame it is pressed, the topmost layer that is shown
// takes it: Back presses that layer's button as a player would (a popup's close button, the pause screen's
// resume, the ride's pause), or runs the layer's action where no one button answers (the end popups' continue,
// the menu's quit question); a layer with neither, or whose button is not usable now, swallows it. Layers below
// the one that took it never see it.
class BackKey : public engine::Component {
public:
    struct Layer {
        engine::GameObject* shown = nullptr;  // the layer counts while this object is active in the hierarchy
        engine::Button* button = nullptr;     // pressed by Back
        std::function<void()> action = {};    // run by Back when the layer has no button
    };
    std::vector<Layer> layers;  // topmost first

protected:
    void OnUpdate() override;
};
