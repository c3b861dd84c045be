#pragma once
#include "engine/RectTransform.h"

namespace engine {

class Canvas;
class GameObject;

// The UI's layout: rectangles from anchors, content-size fitters and vertical layout groups, and the matrices
// from canvas units to screen pixels. The UI system lays out every canvas once per frame, before the pointer
// is handled and again before drawing; ForceRebuildLayoutImmediate does it at once for one rectangle and its
// children (after changing a text whose size a fitter follows, for example). Main thread only.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Engine: lays out a root canvas for a screen of that many pixels.
    static void LayoutCanvas(Canvas& canvas, int screenWidth, int screenHeight);
    // Applies a ContentSizeFitter's fit along one axis now (from its last layout) and lays out below.
    static void ApplyFit(RectTransform& rect, RectTransform::Axis axis);
    // The size an object wants along an axis (canvas units); for the vertical axis at the given width.
    static float PreferredSize(GameObject& object, RectTransform::Axis axis, float width, float scaleFactor);
    static float MinSize(GameObject& object, RectTransform::Axis axis, float width, float scaleFactor);

private:
    struct Pass;
};

}  // namespace engine
