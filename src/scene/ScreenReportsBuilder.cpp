/*
 * Walks a fixed list of screens and popups and gives them a SceneSender that reports to the hub's
 * analytics manager. The hub, its analytics manager and the player must be set beforehand, because
 * their fields are read here.
 */
#include "scene/ScreenReportsBuilder.h"

#include "engine/GameObject.h"
#include "meta/Maintainer.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameScene.h"
#include "services/SceneSender.h"

void ScreenReportsBuilder::Build(GameScene& game) {
    Maintainer& hub = *game.hub;
    engine::GameObject* screens[] = {game.menuScreen,   game.gameScreen,     game.pauseScreen,
                                     game.player->endPopupPass, game.player->endPopupFail, game.spinWheelPopup,
                                     hub.infoPopup,     hub.gainPopup,       hub.noLeftPopup,
                                     hub.ratePopup};
    for (engine::GameObject* screen : screens) {
        // Entries that were not built are skipped, and an object that already has a sender does
        // not get a second one.
        if (!screen || screen->GetComponent<SceneSender>()) continue;
        screen->AddComponent<SceneSender>().analyticsManager = hub.managerAnalytics;
    }
}
