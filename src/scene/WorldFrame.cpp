/*
 * While enabled, recomputes the camera's viewport after each frame's updates, so it follows a
 * changed screen size or a banner that comes or goes; disabling restores the full viewport.
 */
#include "scene/WorldFrame.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

engine::Rect WorldFrame::FreePart() const {
    const float screenHeight = static_cast<float>(std::max(1, engine::Device::ScreenHeight()));
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    float top = screenHeight - topBand * scale;
    float bottom = bottomDeck * scale;
    if (banner && banner->gameObject().activeInHierarchy()) {
        bottom = std::max(bottom, banner->ScreenRect().YMax() + bannerMargin * scale);
    }
    // At height 1920, scale 1 and no banner, top is 1690 and bottom 640: y 0.333, height 0.547.
    return {0.0f, bottom / screenHeight, 1.0f, (top - bottom) / screenHeight};
}

void WorldFrame::Apply() {
    if (!camera) return;
    camera->rect = FreePart();
}

void WorldFrame::OnEnable() { Apply(); }

void WorldFrame::OnLateUpdate() { Apply(); }

void WorldFrame::OnDisable() {
    if (camera) camera->rect = {0.0f, 0.0f, 1.0f, 1.0f};
}
