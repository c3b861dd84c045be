/*
 * Recomputes the label's local height each late update from its rest height, the camera's view and
 * the HUD band, so no lowered position carries over from the previous frame.
 */
#include "scene/KeepBelowHud.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"

void KeepBelowHud::OnDisable() {
    engine::Vector3 p = transform().localPosition;
    transform().localPosition = {p.x, restY, p.z};
}

void KeepBelowHud::OnLateUpdate() {
    engine::Vector3 local = transform().localPosition;
    local.y = restY;
    if (camera && camera->orthographicSize > 0.0f) {
        const float screenWidth = static_cast<float>(engine::Device::ScreenWidth());
        const float screenHeight = static_cast<float>(engine::Device::ScreenHeight());
        // World units per screen pixel; the max avoids a division by zero height.
        const float unitsPerPixel = 2.0f * camera->orthographicSize / std::max(1.0f, screenHeight);
        // At 1080x1920 with orthographicSize 5, a pixel is 10 / 1920 units, so a bandHeight of 230
        // gives about 1.2 world units.
        const float band = bandHeight * screenWidth / 1080.0f * unitsPerPixel;
        const float top = camera->transform().Position().y + camera->orthographicSize;
        const float half = label ? label->WorldSize().y * 0.5f * transform().LossyScale().y : 0.0f;
        const engine::GameObject* parent = gameObject().parent();
        const float parentY = parent ? parent->transform().Position().y : 0.0f;
        // Only a label that would be seen inside the band comes down; one still above the screen stays with
        // its line (the line comes into view later).
        const float restCentre = parentY + restY;
        // Subtracting parentY turns the world height into a local one, and min prevents the label
        // from rising above restY.
        if (restCentre - half < top) local.y = std::min(restY, top - band - half - parentY);
    }
    transform().localPosition = local;
}
