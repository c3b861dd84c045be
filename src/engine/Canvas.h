#pragma once
#include "engine/Component.h"
#include "engine/Vector2.h"

namespace engine {

// The root of a UI drawn over the screen, after the world. Its rectangle is the whole screen in canvas units:
// the screen's pixels divided by the scale factor. With ScaleWithScreenSize the scale factor follows the
// screen: 2 ^ lerp(log2(width / reference width), log2(height / reference height), matchWidthOrHeight), so
// with the default match of 0 (width) a 1080-pixel-wide screen of any height has a scale factor of 1 and a
// taller phone gets a taller canvas. Canvases draw in increasing sortingOrder, then hierarchy order; a canvas
// inside another canvas is part of the outer one. Its object needs a RectTransform for its children to lay out.
class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;   // 0 width, 1 height
    // ScaleWithScreenSize only: the scale factor is the smaller of width / reference width and height / reference
    // height, so the whole reference rectangle fits on any screen (a canvas at least as large as it both ways:
    // taller on a tall phone, wider on a tablet, a square or a landscape screen); matchWidthOrHeight is unused.
    bool expand = false;
    float constantScaleFactor = 1.0f;  // ConstantPixelSize
    int sortingOrder = 0;

    // For the current screen (Device::ScreenWidth/Height).
    float scaleFactor() const;
    static float ScaleFactorFor(Vector2 screenPixels, Vector2 referenceResolution, float matchWidthOrHeight,
                                bool expand = false);
    // The canvas' size in canvas units.
    Vector2 CanvasSize() const;
};

}  // namespace engine
