/*
 * Derives the canvas scale factor from the screen's pixels and divides by it for the canvas size,
 * reading Device afresh on each call so nothing goes stale when the screen changes.
 */
#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Device.h"

namespace engine {

float Canvas::ScaleFactorFor(Vector2 screen, Vector2 reference, float match, bool expand) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    if (expand) return std::min(screen.x / reference.x, screen.y / reference.y);
    match = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Blending logarithms treats doubling and halving evenly: ratios 2 and 0.5 at match 0.5 give
    // 1, where a plain average would give 1.25.
    return std::pow(2.0f, logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    return ScaleFactorFor({static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight())},
                          referenceResolution, matchWidthOrHeight, expand);
}

Vector2 Canvas::CanvasSize() const {
    const float s = scaleFactor();
    return {Device::ScreenWidth() / s, Device::ScreenHeight() / s};
}

}  // namespace engine
