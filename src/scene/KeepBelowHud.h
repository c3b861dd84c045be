#pragma once
#include "engine/Component.h"

namespace engine {
class Camera;
class TextMesh;
}  // namespace engine

// Keeps a world label out from under the ride's HUD band at the top of the screen: the label sits restY world
// units above its parent (the finish line) and, when that would show any of it inside the band, comes down to
// just below the band; a label still wholly above the screen stays with its line. The band is bandHeight units of the 1080-wide reference canvas (scaled with the screen's
// width, as the HUD is). Placed after the camera has been framed for the frame.
class KeepBelowHud : public engine::Component {
public:
    engine::Camera* camera = nullptr;     // (scene) the world's camera
    engine::TextMesh* label = nullptr;    // (scene) this object's label; its size gives the label's half height
    float restY = 0.55f;                  // local y when clear of the band
    float bandHeight = 230.0f;            // reference canvas units from the top of the screen

protected:
    void OnLateUpdate() override;
    void OnDisable() override;
};
