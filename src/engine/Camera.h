#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

// An orthographic 2-D camera looking along +z from its object's position. orthographicSize is half the view's
// height in world units; the width follows from the aspect ratio (the screen's width / height unless set).
// Viewport points run from (0, 0) at the bottom-left of the view to (1, 1) at its top-right; screen points are
// pixels of the screen with the origin at the bottom-left. Rotation of the camera's object is not applied.
// `rect` is the part of the screen the camera draws into, in fractions of the screen from its bottom-left (the
// whole screen by default): the view fills that part, its aspect is the part's, and nothing of the camera's is
// drawn outside it.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor = Color::FromRgb(0x314D79);
    bool clearBackground = true;  // the lowest-depth camera that clears paints the background
    int depth = 0;                // cameras draw in increasing depth
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};

    bool FillsScreen() const;
    // `rect` in pixels of a screen of that size.
    Rect PixelRect(int screenWidth, int screenHeight) const;

    float aspect() const;
    void SetAspect(float widthOverHeight);  // fixed aspect; <= 0 goes back to the screen's
    void ResetAspect() { fixedAspect = 0.0f; }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // The camera that draws first: the active camera tagged "MainCamera" with the lowest depth, else any
    // active camera with the lowest depth; null when the scene has none.
    static Camera* Main(const Scene& scene);

    // World to screen mapping of one frame.
    struct View {
        float centerX = 0, centerY = 0;
        float pixelsPerUnitX = 1, pixelsPerUnitY = 1;
        float screenWidth = 0, screenHeight = 0;
        float originX = 0, originY = 0;  // the screen pixel the view's centre falls on
        Vector2 ToScreen(Vector3 world) const {
            return {(world.x - centerX) * pixelsPerUnitX + originX, (world.y - centerY) * pixelsPerUnitY + originY};
        }
    };
    View MakeView(int screenWidth, int screenHeight) const;

    ~Camera() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float fixedAspect = 0.0f;
};

}  // namespace engine
