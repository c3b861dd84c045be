#pragma once
#include <vector>

#include "engine/Component.h"

class ControllerPlayerBase;

// The ramp's trigger volume (a trigger BoxCollider2D on the same object): tells the rider controllers that a
// rider's collider touched the ramp. The controllers switch the rider's collider on only after the peak of a
// jump, so only a falling rider reaches this.
class PlayerTrigger : public engine::Component {
public:
    std::vector<ControllerPlayerBase*> controllerPlayer;  // (scene) the controllers to notify
    // (scene) true: a collider tagged "Player1" notifies every controller, in order; false: "Player2" notifies
    // the first controller only.
    bool isLocalPlayer = true;

protected:
    void OnTriggerEnter(engine::Collider2D& other) override;
};
