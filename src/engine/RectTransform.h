#pragma once
#include "engine/Component.h"
#include "engine/Matrix4.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"

namespace engine {

class Canvas;

// The layout rectangle of a UI object, in canvas units (reference pixels: 1080 x 1920 on the reference
// screen). Anchors are fractions of the parent's rectangle (0, 0 = its bottom-left, 1, 1 = its top-right);
// the object's size is the anchors' span of the parent plus sizeDelta; its pivot (fractions of its own
// rectangle) sits at the anchors' reference point plus anchoredPosition.
//
// The UI lays out every canvas once per frame (and at once on LayoutRebuilder::ForceRebuildLayoutImmediate);
// rect(), LocalToScreen() and the screen queries read the last layout. The layout writes the pivot's place
// into the object's transform().localPosition (x, y); moving that position from code moves anchoredPosition
// by the same amount at the next layout, so tweens of the local position work. The object's local scale and
// rotation (z) apply around the pivot.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition{0.0f, 0.0f};

    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent, inset by the given canvas units on every side.
    void Stretch(float inset = 0.0f);
    // Sets sizeDelta so that the size along axis becomes size with the current anchors and parent.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Of the last layout: the rectangle relative to the pivot (x, y = its bottom-left corner), canvas units.
    const Rect& rect() const { return computedRect; }
    Vector2 Size() const { return {computedRect.width, computedRect.height}; }
    // Canvas units of this rectangle (relative to the pivot) to screen pixels (origin bottom-left).
    const Matrix4& LocalToScreen() const { return screenMatrix; }
    // The rectangle's bounding box on the screen, pixels from the bottom-left.
    Rect ScreenRect() const;
    Vector2 ScreenCenter() const;
    // A screen point in this rectangle's local units; false when the layout has not run.
    bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    bool HasLayout() const { return laidOut; }
    // The canvas this rectangle belongs to (the outermost Canvas among its ancestors), or null.
    Canvas* RootCanvas() const;

private:
    friend class LayoutRebuilder;

    Rect computedRect{-50.0f, -50.0f, 100.0f, 100.0f};
    Matrix4 screenMatrix;
    Vector2 parentSize;
    Vector2 writtenLocalPosition;
    bool laidOut = false;
};

}  // namespace engine
