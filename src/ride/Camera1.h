#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Rect.h"

namespace engine {
class Camera;
class CameraShake;
class GameObject;
}  // namespace engine

// Frames the targets with the orthographic camera of its object: after every frame's updates it centres the
// camera vertically on the targets (x and z stay 0) and eases the orthographic size toward the size that fits
// them, with a margin that grows with the height of the targets. SetState picks the target set of a mode.
// A camera drawing into part of the screen (Camera::rect) frames the targets in that part, its size limits in
// proportion to the part's height (and so is a size set with SetOrtographicSize). An empty target list (SetState with another value) leaves the camera where it is. A shake's offset is added
// last, after the framing has placed the camera, and never feeds back into the framing.
class Camera1 : public engine::Component {
public:
    std::vector<engine::GameObject*> targets;          // being framed; refilled by SetState
    std::vector<engine::GameObject*> targetsTraining;  // (scene) state 1
    std::vector<engine::GameObject*> targetsSC;        // (scene) state 0
    std::vector<engine::GameObject*> targetsSP;        // (scene) state 2, the single-player run
    float boundingBoxPadding = 8.0f;                   // (scene) world units on every side; recomputed each frame
    float minimumBoundingBoxPadding = 9.0f;            // margin when the box's top edge is at altitude 0
    float maximumBoundingBoxPadding = 25.0f;           // (scene) margin when the box's top edge is at altitude 80
    float minimumOrthographicSize = 15.0f;             // (scene) half the view's height, world units
    float maximumOrthographicSize = 50.0f;             // (scene) SetState changes it
    float defaultMaximumOrthographicSize = 50.0f;      // maximumOrthographicSize at creation
    float zoomSpeed = 1.5f;                            // (scene) fraction of the gap closed per second
    float defaultMinimumOrthographicSize = 0.0f;       // the camera's orthographic size at creation
    engine::Camera* camera = nullptr;                  // the camera of this object
    bool isFollowing = true;
    engine::CameraShake* shake = nullptr;              // (scene) optional; its offset moves the framed camera

    // Size of creation, position (0, 0, 0), framing on.
    void Reset();
    void SetState(int i);
    // A size for the whole screen's height: in proportion for a camera drawing into part of the screen.
    void SetOrtographicSize(float size);
    // The targets' box with the current margin: x is its left edge, y its top edge, the height negative.
    engine::Rect CalculateTargetsBoundingBox() const;
    // The orthographic size eased one frame toward the size that fits boundingBox, clamped to the limits.
    float CalculateOrthographicSize(const engine::Rect& boundingBox) const;

protected:
    // The camera's part of the screen's height (1 when it draws on the whole screen).
    float HeightShare() const;

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDisable() override;
};
