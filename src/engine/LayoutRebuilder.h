#pragma once
#include <cstddef>

#include "engine/RectTransform.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

// The UI's layout: rectangles from anchors, content-size fitters and vertical layout groups, and the matrices
// from canvas units to screen pixels. The UI system lays out, before the pointer is handled and again before
// drawing, only what changed since: the RectTransform setters, an object switched on or off or moved to another
// parent, a component added or switched on or off, an object destroyed, a measured text's or picture's content
// (see Graphic::MeasureChanged) and the screen size mark what to lay out again; a change inside a vertical
// layout group lays out the group (and the groups above it). A frame with nothing marked lays out nothing.
// ForceRebuildLayoutImmediate lays out one rectangle and its children at once (after changing a text whose size
// a fitter follows, to read the new size in the same frame, for example). Main thread only.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Engine: lays out a whole root canvas for a screen of that many pixels.
    static void LayoutCanvas(Canvas& canvas, int screenWidth, int screenHeight);
    // Engine: lays out what was marked in a root canvas (all of it for a new screen size or canvas scale).
    static void LayoutChanges(Canvas& canvas, int screenWidth, int screenHeight);
    // Engine: marks what lays out the object: its nearest rectangle, widened to the layout groups above it.
    static void MarkForRebuild(GameObject& object);
    // Engine: a child left the object (moved away or destroyed): marks the object when a layout group in it
    // stacked the child.
    static void MarkChildLeft(GameObject& parent);
    // Engine: marks the measured graphics whose content changed since they were measured.
    static void MarkChangedMeasures();
    // Engine: a measured graphic is going away.
    static void ForgetMeasured(Graphic& graphic);
    // Engine: after the layout, brings an object's screen matrix up to date with its transform (a tween moved
    // it, or moved sets: its parent's matrix changed); returns the matrix its children hang from and sets moved
    // when it changed.
    static Matrix4 Follow(GameObject& object, const Matrix4& parentMatrix, bool& moved);
    // Layouts run so far (a whole canvas, a marked part of one, a forced rebuild): for tests and benchmarks.
    static size_t PassCount();
    // Applies a ContentSizeFitter's fit along one axis now (from its last layout) and lays out below.
    static void ApplyFit(RectTransform& rect, RectTransform::Axis axis);
    // The size an object wants along an axis (canvas units); for the vertical axis at the given width.
    static float PreferredSize(GameObject& object, RectTransform::Axis axis, float width, float scaleFactor);
    static float MinSize(GameObject& object, RectTransform::Axis axis, float width, float scaleFactor);

private:
    struct Pass;
};

}  // namespace engine
