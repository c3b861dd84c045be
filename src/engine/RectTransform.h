#pragma once
#include "engine/Component.h"
#include "engine/Matrix4.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

class Canvas;

// The layout rectangle of a UI object, in canvas units (reference pixels: 1080 x 1920 on the reference
// screen). Anchors are fractions of the parent's rectangle (0, 0 = its bottom-left, 1, 1 = its top-right);
// the object's size is the anchors' span of the parent plus sizeDelta; its pivot (fractions of its own
// rectangle) sits at the anchors' reference point plus anchoredPosition.
//
// The UI lays out what changed before the pointer is handled and again before drawing (and at once on
// LayoutRebuilder::ForceRebuildLayoutImmediate); rect(), LocalToScreen() and the screen queries read the last
// layout. The setters below mark the rectangle for the next layout (a value that does not change marks
// nothing). The layout writes the pivot's place into the object's transform().localPosition (x, y); moving
// that position from code moves anchoredPosition by the same amount at the next frame, so tweens of the local
// position work. The object's local scale and rotation (z) apply around the pivot; a change of the transform
// refreshes the screen matrices of the object and its children only, without a layout.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    const Vector2& anchorMin() const { return anchorMinValue; }
    const Vector2& anchorMax() const { return anchorMaxValue; }
    const Vector2& pivot() const { return pivotValue; }
    const Vector2& sizeDelta() const { return sizeDeltaValue; }
    const Vector2& anchoredPosition() const { return anchoredPositionValue; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    // Both anchors at one point of the parent.
    void SetAnchor(Vector2 point) { SetAnchors(point, point); }
    void SetPivot(Vector2 value);
    void SetSizeDelta(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    // Fills the parent, inset by the given canvas units on every side.
    void Stretch(float inset = 0.0f);
    // Sets sizeDelta so that the size along axis becomes size with the current anchors and parent.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Marks this rectangle (and what lays it out: the layout groups above it) for the next layout, for a change
    // the layout reads that has no setter (a LayoutElement's, layout group's, fitter's or canvas' fields after
    // the frame they were added in).
    void MarkLayoutDirty();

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

    Vector2 anchorMinValue{0.5f, 0.5f};
    Vector2 anchorMaxValue{0.5f, 0.5f};
    Vector2 pivotValue{0.5f, 0.5f};
    Vector2 sizeDeltaValue{100.0f, 100.0f};
    Vector2 anchoredPositionValue{0.0f, 0.0f};

    Rect computedRect{-50.0f, -50.0f, 100.0f, 100.0f};
    Matrix4 screenMatrix;
    Vector2 parentSize;
    Vector2 writtenLocalPosition;
    // The transform screenMatrix was made from.
    Vector3 placedPosition, placedAngles, placedScale;
    bool laidOut = false;
    bool layoutDirty = true;        // this rectangle and everything below it wait for a layout
    bool childLayoutDirty = false;  // something below waits for a layout
};

}  // namespace engine
