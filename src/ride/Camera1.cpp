#include "ride/Camera1.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Camera.h"
#include "engine/CameraShake.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "state/UtilScript.h"

void Camera1::OnCreate() {
    camera = gameObject().GetComponent<engine::Camera>();
    defaultMinimumOrthographicSize = camera ? camera->orthographicSize : minimumOrthographicSize;
    // SetState scales from this saved value; scaling the live maximum would halve it again on
    // every switch to state 2.
    defaultMaximumOrthographicSize = maximumOrthographicSize;
}

void Camera1::OnDisable() { Reset(); }

void Camera1::Reset() {
    if (camera) camera->orthographicSize = defaultMinimumOrthographicSize;
    transform().SetPosition({0.0f, 0.0f, 0.0f});
    isFollowing = true;
}

void Camera1::SetState(int i) {
    // An unknown state therefore leaves no targets, and OnLateUpdate then holds the camera still.
    targets.clear();
    switch (i) {
        case 0:
            targets = targetsSC;
            maximumOrthographicSize = defaultMaximumOrthographicSize;
            break;
        case 1:
            targets = targetsTraining;
            maximumOrthographicSize = defaultMaximumOrthographicSize;
            break;
        case 2:
            targets = targetsSP;
            maximumOrthographicSize = defaultMaximumOrthographicSize * 0.5f;
            break;
        default:
            break;
    }
}

void Camera1::SetOrtographicSize(float size) {
    if (camera) camera->orthographicSize = size * HeightShare();
}

float Camera1::HeightShare() const {
    if (!camera) return 1.0f;
    const float share = camera->rect.height;
    return share > 0.0f && share < 1.0f ? share : 1.0f;
}

engine::Rect Camera1::CalculateTargetsBoundingBox() const {
    // Infinite starting bounds let the first target set all four. With no non-null target they
    // would stay infinite, so OnLateUpdate checks for one first.
    float minX = std::numeric_limits<float>::infinity();
    float maxX = -std::numeric_limits<float>::infinity();
    float minY = std::numeric_limits<float>::infinity();
    float maxY = -std::numeric_limits<float>::infinity();
    for (engine::GameObject* target : targets) {
        if (!target) continue;
        const engine::Vector3 p = target->transform().Position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float p = boundingBoxPadding;
    // The box starts at its top edge and has a negative height: targets at (0, 0) and (4, 10) with
    // padding 2 give x -2, y 12, width 8, height -14.
    return engine::Rect{minX - p, maxY + p, maxX - minX + 2.0f * p, -(maxY - minY + 2.0f * p)};
}

float Camera1::CalculateOrthographicSize(const engine::Rect& boundingBox) const {
    if (!camera) return 0.0f;
    const engine::Vector3 topRight = camera->WorldToViewportPoint(
        {boundingBox.x + boundingBox.width, boundingBox.y, 0.0f});
    // The box is limited by its width when its corner lies further out horizontally than vertically.
    const float size = topRight.x >= topRight.y ? std::fabs(boundingBox.width) / camera->aspect()
                                                : std::fabs(boundingBox.height);
    const float fraction = std::clamp(time().deltaTime * zoomSpeed, 0.0f, 1.0f);
    const float current = camera->orthographicSize;
    const float eased = current + (size * 0.5f - current) * fraction;
    // The limits are those of a camera drawing on the whole screen's height; one given a part of it (the part a
    // ride's controls leave free) has them in proportion, so the world keeps its scale on the screen.
    const float share = HeightShare();
    const float lowest = minimumOrthographicSize * share;
    const float highest = maximumOrthographicSize * share;
    // The lower limit is checked first (no undefined result when the scene crosses the limits).
    if (eased < lowest) return lowest;
    if (eased > highest) return highest;
    return eased;
}

void Camera1::OnLateUpdate() {
    if (!isFollowing || !camera) return;
    bool anyTarget = false;
    for (engine::GameObject* target : targets) anyTarget = anyTarget || target;
    if (!anyTarget) return;  // nothing to frame: stay where we are

    const engine::Rect box = CalculateTargetsBoundingBox();
    // The margin grows with the box's top edge (which holds this frame's margin); it applies from the next box.
    boundingBoxPadding =
        UtilScript::Remap(box.y, 0.0f, 80.0f, minimumBoundingBoxPadding, maximumBoundingBoxPadding);
    const float centreY = (box.YMax() + box.YMin()) * 0.5f;
    // Moved before sizing, which projects the box through this camera.
    transform().SetPosition({0.0f, centreY, 0.0f});
    camera->orthographicSize = CalculateOrthographicSize(box);
    // Added last, to a position rewritten each followed frame, so offsets don't accumulate.
    if (shake && shake->IsShaking()) transform().SetPosition(transform().Position() + shake->Offset());
}
