#pragma once
#include "engine/Component.h"
#include "engine/Rect.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

// Gives the world's camera the part of the screen that a ride's controls leave free, while the ride's screen
// shows: below the HUD band at the top and above the control deck at the bottom (and above the banner's strip
// when one shows there), so the rider, the ramp and the finish line are never drawn under a control. The band
// and the deck are canvas units of the screen's canvas, from its top and bottom edges, at every screen size (the
// game's canvases are at least 1920 units high, so the world keeps about half of it); the banner is read where
// it stands. The camera has the whole screen again once the screen hides.
class WorldFrame : public engine::Component {
public:
    engine::Camera* camera = nullptr;          // (scene) the world's camera
    engine::Canvas* canvas = nullptr;          // (scene) the canvas of the ride's controls
    engine::RectTransform* banner = nullptr;   // (scene) the banner's strip, counted while it is shown
    float topBand = 230.0f;                    // canvas units from the top: pause, meter, trophies, goal
    float bottomDeck = 640.0f;                 // canvas units from the bottom: the jump button and its gauges
    float bannerMargin = 20.0f;                // canvas units kept clear above the banner

    // The free part for the current screen, in fractions of the screen from its bottom-left.
    engine::Rect FreePart() const;

protected:
    void OnEnable() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void Apply();
};
