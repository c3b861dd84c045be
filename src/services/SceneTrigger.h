#pragma once
#include "engine/Component.h"

namespace engine {
class VideoPlayer;
}
class ManagerAds;

// Placed on a screen: counts its openings and asks for an interstitial every few of them (Other screens), or,
// on the menu, resumes the cross-promotion video.
class SceneTrigger : public engine::Component {
public:
    enum class Scene { Menu = 0, Other = 1 };

    ManagerAds* managerAds = nullptr;
    engine::VideoPlayer* videoPlayer = nullptr;
    Scene scene = Scene::Other;
    int sceneCount = 0;

protected:
    void OnEnable() override;
};
