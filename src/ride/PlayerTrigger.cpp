#include "ride/PlayerTrigger.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "ride/ControllerPlayerBase.h"

void PlayerTrigger::OnTriggerEnter(engine::Collider2D& other) {
    const std::string& tag = other.gameObject().tag;
    if (isLocalPlayer) {
        if (tag != "Player1") return;
        // Each controller ignores the call unless it is the one switched on.
        for (ControllerPlayerBase* controller : controllerPlayer) {
            if (controller) controller->RampEntering();
        }
    } else if (tag == "Player2") {
        if (!controllerPlayer.empty() && controllerPlayer[0]) controllerPlayer[0]->RampEntering();
    }
}
