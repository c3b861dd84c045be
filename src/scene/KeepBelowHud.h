#pragma once
#include "engine/Component.h"

namespace engine {
class Camera;
class TextMesh;
}  // namespace engine

// Keeps a finish line's label with its line and wholly in the camera's view (the part of the screen the ride's
// controls leave free): the label sits restY world units above its parent (the line) and, when that would cut
// it at the view's top edge while the line itself is in view, comes down just under the view's top (its top
// edge is then still at or above the line, so it never comes loose from it). A line
// at the view's top edge or above it keeps its label just above the view (both come into view later). Placed
// after the camera has been framed for the frame.
class KeepBelowHud : public engine::Component {
public:
    engine::Camera* camera = nullptr;     // (scene) the world's camera
    engine::TextMesh* label = nullptr;    // (scene) this object's label; its size gives the label's half height
    float restY = 0.55f;                  // local y when clear of the view's top edge
    float margin = 0.25f;                 // world units kept between the label and the view's top edge

    // True while the label is lowered from its place above the line.
    bool Hanging() const { return hanging; }

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    bool hanging = false;
};
