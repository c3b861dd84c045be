/*
 * Counts openings against Global::adPerSceneOpen: at 5, the fifth opening asks for an interstitial
 * and the count restarts from 0.
 */
#include "services/SceneTrigger.h"

#include "engine/VideoPlayer.h"
#include "services/ManagerAds.h"
#include "state/Global.h"

void SceneTrigger::OnEnable() {
    if (scene == Scene::Menu) {
        if (videoPlayer && !videoPlayer->url().empty()) videoPlayer->Play();
        return;
    }
    ++sceneCount;
    if (sceneCount >= Global::adPerSceneOpen) {
        if (managerAds) managerAds->RequestInterstitial();
        sceneCount = 0;
    }
}
