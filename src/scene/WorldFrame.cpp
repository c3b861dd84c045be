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
    // A screen too low for the band and the deck (landscape) still shows the world in its middle.
    const float least = minimumShare * screenHeight;
    if (top - bottom < least) {
        const float middle = std::clamp((top + bottom) * 0.5f, least * 0.5f, screenHeight - least * 0.5f);
        top = middle + least * 0.5f;
        bottom = middle - least * 0.5f;
    }
    return {0.0f, bottom / screenHeight, 1.0f, (top - bottom) / screenHeight};
}

void WorldFrame::Apply() {
    if (!camera) return;
    const engine::Rect part = FreePart();
    const engine::Rect& now = camera->rect;
    if (now.x != part.x || now.y != part.y || now.width != part.width || now.height != part.height) camera->rect = part;
}

void WorldFrame::OnEnable() { Apply(); }

void WorldFrame::OnLateUpdate() { Apply(); }

void WorldFrame::OnDisable() {
    if (camera) camera->rect = {0.0f, 0.0f, 1.0f, 1.0f};
}
