#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Vector2.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class LiftedCounter;

// Coins paid fly to the coin counter: each time its popup opens on a coin gain, the coin pictures leave the
// reward picture one after another and fly, in an arc, to the topmost coin counter on screen, over flightSeconds
// of real time each. It lives on the gain popup: closing the popup stops the flight and hides the coins, so
// nothing is left to run. Places are taken anew every frame (the popup grows in as they leave). While the popup
// shows a coin gain, `lift` shows that counter over the popup's backdrop, where it counts up undimmed.
class CoinFlight : public engine::Component {
public:
    engine::RectTransform* from = nullptr;                 // (scene) where the coins leave
    engine::GameObject* coinFace = nullptr;                // (scene) shown when the gain is coins
    const std::vector<engine::Text*>* counters = nullptr;  // (scene) the coin counters, topmost last
    std::vector<engine::RectTransform*> coins;             // (scene) the pictures, children of this object
    LiftedCounter* lift = nullptr;                         // (scene) the counter's copy, under the coins
    float flightSeconds = 0.55f;
    float staggerSeconds = 0.07f;
    float arcHeight = 160.0f;  // canvas units the path bows out by

    bool Flying() const { return flying; }
    // The counter the coins fly to now: the last shown one, or null.
    engine::RectTransform* Target() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    void HideCoins();
    engine::Text* TargetText() const;

    bool flying = false;
    bool coinGain = false;
    float elapsed = 0.0f;
};
