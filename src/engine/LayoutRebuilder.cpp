/*
 * Turns anchors, size fits and stacks into rectangles, local positions and screen matrices by
 * walking the objects depth first, each parent handing its rectangle and matrix down.
 * MarkForRebuild leaves a trail for LayoutChanges: layoutDirty on the object to redo,
 * childLayoutDirty on the rectangles above it. Pass::Marked follows that trail down and Pass::Node
 * then lays out everything walked from the dirty object on. Between layouts the state lives in the
 * RectTransforms: the last rectangle and matrix, and the positions written and placed, against
 * which SyncMoved and Follow notice moves made by other code.
 */
#include "engine/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/Canvas.h"
#include "engine/ContentSizeFitter.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/LayoutElement.h"
#include "engine/Text.h"
#include "engine/VerticalLayoutGroup.h"

namespace engine {
namespace {
using Axis = RectTransform::Axis;
using FitMode = ContentSizeFitter::FitMode;

// Components count from their enabled flag: the objects walked are active, and the layout also runs on a scene
// that has not started yet.
template <typename T>
T* Enabled(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// Anchor writes localPosition, so a matrix taken before Anchor has run would still hold the old
// place.
Matrix4 LocalMatrix(const Transform& t) { return Matrix4::TRS(t.localPosition, t.localEulerAngles, t.localScale); }

// Tests the object's own switch, not its parents': a walk that stops at an inactive object never
// reaches what hangs below it.
bool Walked(const GameObject* object) { return object->activeSelf() && !object->IsDestroyed(); }

// Exact on purpose: an unchanged screen and scale run through the same arithmetic and give equal
// floats, so a tolerance would only hide small changes.
bool Same(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool Same(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a.m[r][c] != b.m[r][c]) return false;
        }
    }
    return true;
}

// The graphics a layout measured for a preferred size, checked for changes before each layout.
std::vector<Graphic*>& Measured() {
    static auto* list = new std::vector<Graphic*>();  // never destroyed: graphics may outlive static destruction
    return *list;
}

size_t passCount = 0;

float CanvasScale(const Canvas& canvas, int screenWidth, int screenHeight) {
    if (canvas.scaleMode == Canvas::ScaleMode::ConstantPixelSize) {
        // A factor of zero or less counts as 1, since Frame divides the screen size by the result.
        return canvas.constantScaleFactor > 0.0f ? canvas.constantScaleFactor : 1.0f;
    }
    return Canvas::ScaleFactorFor({static_cast<float>(screenWidth), static_cast<float>(screenHeight)},
                                  canvas.referenceResolution, canvas.matchWidthOrHeight, canvas.expand);
}
}  // namespace

struct LayoutRebuilder::Pass {
    // Screen pixels per canvas unit; within a pass only the measuring of texts reads it.
    float scale = 1.0f;

    static RectTransform* RectOf(const GameObject& object) { return object.rectTransformValue; }

    // The inverse of Anchor's size formula. With a parent 800 wide, anchors 0 and 1 and a wanted
    // size of 300, sizeDelta becomes 300 - 800 * 1 = -500, and Anchor gets 800 - 500 = 300 back.
    // It relies on parentSize from an earlier Anchor, and computedRect keeps the old size until
    // Anchor runs again.
    static void SetSize(RectTransform& rt, Axis axis, float size) {
        if (axis == Axis::Horizontal) {
            rt.sizeDeltaValue.x = size - rt.parentSize.x * (rt.anchorMaxValue.x - rt.anchorMinValue.x);
        } else {
            rt.sizeDeltaValue.y = size - rt.parentSize.y * (rt.anchorMaxValue.y - rt.anchorMinValue.y);
        }
    }

    // The rectangle's screen matrix, and the transform it was made from.
    static void Place(RectTransform& rt, const Matrix4& matrix) {
        const Transform& t = rt.transform();
        rt.screenMatrix = matrix;
        // Follow compares these three with the transform to tell whether the object has moved
        // since its matrix was made.
        rt.placedPosition = t.localPosition;
        rt.placedAngles = t.localEulerAngles;
        rt.placedScale = t.localScale;
    }

    static void Measure(Graphic& graphic) {
        // The flag keeps a graphic in the list once however often it is measured, while
        // NoteMeasured runs each time so that changes count from the latest measurement.
        if (!graphic.measuredByLayout) {
            graphic.measuredByLayout = true;
            Measured().push_back(&graphic);
        }
        graphic.NoteMeasured();
    }

    static void SyncMoved(RectTransform& rt) {
        // Code moved the local position since the last layout: keep the move in anchoredPosition.
        const Vector3& local = rt.transform().localPosition;
        // If the layout wrote x = 10 and a tween set 25, anchoredPosition.x grows by 15. The
        // written position is not updated here: the caller has to run Anchor or store it
        // afterwards, or the same move would be added again next time.
        if (rt.laidOut && (local.x != rt.writtenLocalPosition.x || local.y != rt.writtenLocalPosition.y)) {
            rt.anchoredPositionValue.x += local.x - rt.writtenLocalPosition.x;
            rt.anchoredPositionValue.y += local.y - rt.writtenLocalPosition.y;
        }
    }

    // Example for x: a parent from -400, 800 wide, both anchors and the pivot at 0.5, sizeDelta
    // 100 and anchoredPosition 10. The span is 0, so the size is 100; the reference is -400 + 800
    // * 0.5 = 0 and the local position 10. The rectangle is relative to the pivot and starts at
    // -50.
    static void Anchor(RectTransform& rt, const Rect& parentRect) {
        const Vector2 parentSize{parentRect.width, parentRect.height};
        const Vector2 span = rt.anchorMaxValue - rt.anchorMinValue;
        const Vector2 size{parentSize.x * span.x + rt.sizeDeltaValue.x, parentSize.y * span.y + rt.sizeDeltaValue.y};
        const Vector2 reference{parentRect.x + parentSize.x * (rt.anchorMinValue.x + span.x * rt.pivotValue.x),
                                parentRect.y + parentSize.y * (rt.anchorMinValue.y + span.y * rt.pivotValue.y)};
        const Vector2 local = reference + rt.anchoredPositionValue;
        rt.computedRect = {-rt.pivotValue.x * size.x, -rt.pivotValue.y * size.y, size.x, size.y};
        rt.parentSize = parentSize;
        Vector3& position = rt.transform().localPosition;
        position.x = local.x;
        position.y = local.y;
        rt.writtenLocalPosition = local;
        rt.laidOut = true;
    }

    // Use rt only after a true result: for a child that is not walked it still holds the previous
    // child's rectangle.
    static bool InGroupLayout(const GameObject* child, RectTransform*& rt) {
        if (!Walked(child)) return false;
        rt = child->GetComponent<RectTransform>();
        if (!rt) return false;
        const LayoutElement* element = Enabled<LayoutElement>(*child);
        return !(element && element->ignoreLayout);
    }

    // With equal anchors sizeDelta is the whole width. For a stretched child it is only the
    // difference from the parent's share, so the width of the last layout is used, once there is
    // one.
    static float ChildWidth(const RectTransform& rt, const VerticalLayoutGroup& group, float inner) {
        if (group.childControlWidth) return inner;
        if (rt.anchorMaxValue.x == rt.anchorMinValue.x || !rt.laidOut) return rt.sizeDeltaValue.x;
        return rt.computedRect.width;
    }

    // The child's own fitter is consulted here because the stack needs the height now, before Node
    // reaches the child. Height control by the group comes first and overrides that fitter.
    float ChildHeight(GameObject& child, const RectTransform& rt, const VerticalLayoutGroup& group, float width) {
        if (group.childControlHeight) return Preferred(child, Axis::Vertical, width);
        if (const ContentSizeFitter* fitter = Enabled<ContentSizeFitter>(child)) {
            if (fitter->verticalFit != FitMode::Unconstrained) {
                return Fit(fitter->verticalFit, child, Axis::Vertical, width);
            }
        }
        if (rt.anchorMaxValue.y == rt.anchorMinValue.y || !rt.laidOut) return rt.sizeDeltaValue.y;
        return rt.computedRect.height;
    }

    float Fit(FitMode mode, GameObject& object, Axis axis, float width) {
        return mode == FitMode::MinSize ? Min(object, axis, width) : Preferred(object, axis, width);
    }

    // The first source that applies wins: an explicit size, the stack, the text, the sprite, then
    // the present rectangle. A negative LayoutElement value falls through to the next source. The
    // width matters for the vertical axis only.
    float Preferred(GameObject& object, Axis axis, float width) {
        const bool horizontal = axis == Axis::Horizontal;
        if (const LayoutElement* element = Enabled<LayoutElement>(object)) {
            const float v = horizontal ? element->preferredWidth : element->preferredHeight;
            if (v >= 0.0f) return v;
        }
        if (const VerticalLayoutGroup* group = Enabled<VerticalLayoutGroup>(object)) {
            return GroupSize(object, *group, axis, width, false);
        }
        if (Text* text = Enabled<Text>(object)) {
            Measure(*text);
            return horizontal ? text->PreferredWidth(scale) : text->PreferredHeight(width, scale);
        }
        // Noted even without a sprite, so that MarkChangedMeasures also watches an image whose
        // size still comes from its rectangle.
        if (Image* image = Enabled<Image>(object)) Measure(*image);
        if (const Image* image = Enabled<Image>(object); image && image->sprite) {
            // A sprite 64 pixels wide with pixelsPerUnit 50 wants 64 * 100 / 50 = 128 units.
            const float unitsPerPixel = 100.0f / image->sprite->pixelsPerUnit;
            return (horizontal ? image->sprite->rect.width : image->sprite->rect.height) * unitsPerPixel;
        }
        if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
            // Before the first layout computedRect holds no result yet, so sizeDelta stands in for
            // it.
            if (!rt->laidOut) return horizontal ? rt->sizeDeltaValue.x : rt->sizeDeltaValue.y;
            return horizontal ? rt->computedRect.width : rt->computedRect.height;
        }
        return 0.0f;
    }

    // Texts and images have no minimum of their own: without an explicit size or a stack the
    // answer is 0.
    float Min(GameObject& object, Axis axis, float width) {
        const bool horizontal = axis == Axis::Horizontal;
        if (const LayoutElement* element = Enabled<LayoutElement>(object)) {
            const float v = horizontal ? element->minWidth : element->minHeight;
            if (v >= 0.0f) return v;
        }
        if (const VerticalLayoutGroup* group = Enabled<VerticalLayoutGroup>(object)) {
            return GroupSize(object, *group, axis, width, true);
        }
        return 0.0f;
    }

    // The stack's size: widest child plus padding across, children plus spacing and padding down.
    float GroupSize(GameObject& object, const VerticalLayoutGroup& group, Axis axis, float width, bool minimum) {
        RectTransform* childRect = nullptr;
        if (axis == Axis::Horizontal) {
            float widest = 0.0f;
            for (GameObject* child : object.children()) {
                if (!InGroupLayout(child, childRect)) continue;
                float w = minimum ? Min(*child, axis, 0) : Preferred(*child, axis, 0);
                // Without width control the children keep their own widths, so those count and not
                // their wishes. The inner width can be 0 because ChildWidth reads it only under
                // width control.
                if (!group.childControlWidth) w = ChildWidth(*childRect, group, 0);
                widest = std::max(widest, w);
            }
            return widest + group.paddingLeft + group.paddingRight;
        }
        const float inner = width - group.paddingLeft - group.paddingRight;
        float total = group.paddingTop + group.paddingBottom;
        int count = 0;
        for (GameObject* child : object.children()) {
            if (!InGroupLayout(child, childRect)) continue;
            // For a preferred size these are the same widths and heights LayOutGroup uses, so a
            // fitted stack is as high as what is then placed in it.
            const float w = ChildWidth(*childRect, group, inner);
            total += minimum ? Min(*child, axis, w) : ChildHeight(*child, *childRect, group, w);
            ++count;
        }
        // Spacing goes between children only. Padding 10 above and below, three children 30 high
        // and spacing 5 give 20 + 90 + 10 = 120; an empty stack gives the padding alone.
        if (count > 1) total += group.spacing * static_cast<float>(count - 1);
        return total;
    }

    // Writes only the children's anchors, sizes and positions; Node turns them into rectangles
    // when it visits the children, so it has to call this first. The group's own width must
    // already be settled.
    void LayOutGroup(GameObject& object, RectTransform& rt, const VerticalLayoutGroup& group,
                     const ContentSizeFitter* fitter, const Rect& parentRect) {
        if (fitter && fitter->verticalFit != FitMode::Unconstrained) {
            SetSize(rt, Axis::Vertical, Fit(fitter->verticalFit, object, Axis::Vertical, rt.computedRect.width));
            Anchor(rt, parentRect);
        }
        const float inner = rt.computedRect.width - group.paddingLeft - group.paddingRight;
        float y = group.paddingTop;
        RectTransform* childRect = nullptr;
        for (GameObject* child : object.children()) {
            if (!InGroupLayout(child, childRect)) continue;
            const float w = ChildWidth(*childRect, group, inner);
            const float h = ChildHeight(*child, *childRect, group, w);
            // Under width control nothing is left to align. With an inner width of 200, a child
            // 120 wide and a factor of 0.5, the offset is 80 * 0.5 = 40.
            const float offset = group.childControlWidth ? 0.0f : (inner - w) * AnchorX(group.childAlignment);
            // Both anchors go to the group's top left corner, which makes sizeDelta the child's
            // full size and lets y count down from the top edge.
            childRect->anchorMinValue = childRect->anchorMaxValue = {0.0f, 1.0f};
            childRect->sizeDeltaValue = {w, h};
            // The position is that of the pivot, and y points up, hence the minus. With y = 10, h
            // = 40 and pivot 0.5 the child sits at -(10 + 20) = -30, its top edge at -10; with
            // spacing 5 the next child starts at y = 55.
            childRect->anchoredPositionValue = {group.paddingLeft + offset + w * childRect->pivotValue.x,
                                                -(y + h * (1.0f - childRect->pivotValue.y))};
            y += h + group.spacing;
        }
    }

    void Node(GameObject& object, const Rect& parentRect, const Matrix4& parentMatrix) {
        // An object without a rectangle passes its parent's on, so its children anchor to that,
        // though its transform still enters their matrix.
        Rect rect = parentRect;
        Matrix4 matrix;
        if (RectTransform* rt = object.GetComponent<RectTransform>()) {
            rt->layoutDirty = rt->childLayoutDirty = false;
            // Has to precede Anchor, which overwrites both the local position and the record it is
            // compared with; a move made by code would be lost.
            SyncMoved(*rt);
            Anchor(*rt, parentRect);
            const ContentSizeFitter* fitter = Enabled<ContentSizeFitter>(object);
            // Width before height, because heights are measured for a given width. Each SetSize
            // needs another Anchor, since the steps after it read computedRect.
            if (fitter && fitter->horizontalFit != FitMode::Unconstrained) {
                SetSize(*rt, Axis::Horizontal, Fit(fitter->horizontalFit, object, Axis::Horizontal, 0));
                Anchor(*rt, parentRect);
            }
            if (const VerticalLayoutGroup* group = Enabled<VerticalLayoutGroup>(object)) {
                LayOutGroup(object, *rt, *group, fitter, parentRect);
            } else if (fitter && fitter->verticalFit != FitMode::Unconstrained) {
                SetSize(*rt, Axis::Vertical, Fit(fitter->verticalFit, object, Axis::Vertical, rt->computedRect.width));
                Anchor(*rt, parentRect);
            }
            // Taken after the last Anchor, when the local position is final.
            matrix = parentMatrix * LocalMatrix(object.transform());
            Place(*rt, matrix);
            rect = rt->computedRect;
        } else {
            matrix = parentMatrix * LocalMatrix(object.transform());
        }
        const auto& children = object.children();
        for (size_t i = 0; i < children.size(); ++i) {
            if (Walked(children[i])) Node(*children[i], rect, matrix);
        }
    }

    // Lays out below an object whose own layout holds: only the marked parts, from the rectangles and
    // matrices of the last layout.
    void Marked(GameObject& object, const Rect& parentRect, const Matrix4& parentMatrix) {
        RectTransform* rt = RectOf(object);
        // Node covers everything walked below, including objects with marks of their own, so the
        // descent ends here.
        if (rt && rt->layoutDirty) {
            ++passCount;
            Node(object, parentRect, parentMatrix);
            return;
        }
        Rect rect = parentRect;
        Matrix4 matrix;
        if (rt) {
            // MarkForRebuild marks each rectangle above a dirty one, so without this mark nothing
            // below is waiting.
            if (!rt->childLayoutDirty) return;
            rt->childLayoutDirty = false;
            rect = rt->computedRect;
            matrix = rt->screenMatrix;
        } else {
            // Without a rectangle there is no mark to end the descent and no stored matrix: the
            // children are looked at each time, and the matrix is worked out again.
            matrix = parentMatrix * LocalMatrix(object.transform());
        }
        const auto& children = object.children();
        for (size_t i = 0; i < children.size(); ++i) {
            if (Walked(children[i])) Marked(*children[i], rect, matrix);
        }
    }

    // The root canvas' rectangle and matrix; its own transform does not move it.
    static void Frame(Canvas& canvas, int screenWidth, int screenHeight, float& scale, Rect& rect, Matrix4& matrix) {
        // A 1920 x 1080 screen at scale 2 gives a rectangle of 960 x 540 units centred on the
        // origin. The matrix takes (0, 0) to pixel (960, 540) and the corner (-480, -270) to pixel
        // (0, 0).
        scale = CanvasScale(canvas, screenWidth, screenHeight);
        const float w = screenWidth / scale, h = screenHeight / scale;
        rect = {-w * 0.5f, -h * 0.5f, w, h};
        matrix = Matrix4::TRS({screenWidth * 0.5f, screenHeight * 0.5f, 0.0f}, {0, 0, 0}, {scale, scale, 1.0f});
    }

    static void CanvasFrame(Canvas& canvas, int screenWidth, int screenHeight, float& scale, Rect& rect,
                            Matrix4& matrix) {
        Frame(canvas, screenWidth, screenHeight, scale, rect, matrix);
        if (RectTransform* rt = canvas.gameObject().GetComponent<RectTransform>()) {
            rt->computedRect = rect;
            Place(*rt, matrix);
            rt->parentSize = {rect.width, rect.height};
            // Recording the present position as written, as Place records the transform, keeps the
            // canvas from looking moved.
            rt->writtenLocalPosition = rt->transform().localPosition.XY();
            rt->laidOut = true;
        }
    }
};

void LayoutRebuilder::LayoutCanvas(Canvas& canvas, int screenWidth, int screenHeight) {
    ++passCount;
    Pass pass;
    Rect rect;
    Matrix4 matrix;
    Pass::CanvasFrame(canvas, screenWidth, screenHeight, pass.scale, rect, matrix);
    // Node never visits the canvas itself, so its marks are cleared here; a layoutDirty left set
    // would make LayoutChanges redo the whole canvas on each call.
    if (RectTransform* rt = Pass::RectOf(canvas.gameObject())) rt->layoutDirty = rt->childLayoutDirty = false;
    const auto& children = canvas.gameObject().children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (Walked(children[i])) pass.Node(*children[i], rect, matrix);
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& target) {
    Canvas* canvas = target.RootCanvas();
    if (!canvas) return;
    const int screenWidth = Device::ScreenWidth(), screenHeight = Device::ScreenHeight();
    // The root's size comes from the screen and not from a parent, so it cannot go through Node.
    if (&target.gameObject() == &canvas->gameObject()) {
        LayoutCanvas(*canvas, screenWidth, screenHeight);
        return;
    }
    ++passCount;
    // Static to reuse its memory, so it is emptied first. It is filled from the nearest parent up,
    // which is why it is read backwards below.
    static std::vector<GameObject*> chain;
    chain.clear();
    for (GameObject* o = target.gameObject().parent(); o && o != &canvas->gameObject(); o = o->parent()) {
        chain.push_back(o);
    }
    Pass pass;
    Rect rect;
    Matrix4 matrix;
    Pass::CanvasFrame(*canvas, screenWidth, screenHeight, pass.scale, rect, matrix);
    // The ancestors' rectangles from their current sizes, top down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject* o = *it;
        RectTransform* rt = o->GetComponent<RectTransform>();
        if (rt) {
            Pass::SyncMoved(*rt);
            Pass::Anchor(*rt, rect);
        }
        matrix = matrix * LocalMatrix(o->transform());
        if (rt) {
            // Not Place: the ancestor's other children still hang from its old matrix, and the UI's gathering
            // refreshes them when it finds the ancestor's transform changed since it was placed.
            rt->screenMatrix = matrix;
            rect = rt->computedRect;
        }
    }
    // Clears the marks of the target and of what is walked below it. Marks on the ancestors stay,
    // so other waiting parts are still found by LayoutChanges.
    pass.Node(target.gameObject(), rect, matrix);
}

void LayoutRebuilder::ApplyFit(RectTransform& rect, RectTransform::Axis axis) {
    const ContentSizeFitter* fitter = rect.gameObject().GetComponent<ContentSizeFitter>();
    Canvas* canvas = rect.RootCanvas();
    if (!fitter || !canvas) return;
    const FitMode mode = axis == Axis::Horizontal ? fitter->horizontalFit : fitter->verticalFit;
    if (mode == FitMode::Unconstrained) return;
    Pass pass;
    pass.scale = canvas->scaleFactor();
    // The size is worked out from the width and parentSize of the last layout. When both axes are
    // fitted, apply the horizontal one first, as the height depends on the width.
    Pass::SetSize(rect, axis, pass.Fit(mode, rect.gameObject(), axis, rect.rect().width));
    ForceRebuildLayoutImmediate(rect);
}

void LayoutRebuilder::LayoutChanges(Canvas& canvas, int screenWidth, int screenHeight) {
    RectTransform* rt = Pass::RectOf(canvas.gameObject());
    Pass pass;
    Rect rect;
    Matrix4 matrix;
    // Frame and not CanvasFrame: the new rectangle and matrix have to be compared with the stored
    // ones before those are replaced.
    Pass::Frame(canvas, screenWidth, screenHeight, pass.scale, rect, matrix);
    // A new screen size or canvas scale lays out the whole canvas.
    if (!rt || !rt->laidOut || rt->layoutDirty || !Same(rect, rt->computedRect) || !Same(matrix, rt->screenMatrix)) {
        LayoutCanvas(canvas, screenWidth, screenHeight);
        return;
    }
    if (!rt->childLayoutDirty) return;
    rt->childLayoutDirty = false;
    const auto& children = canvas.gameObject().children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (Walked(children[i])) pass.Marked(*children[i], rect, matrix);
    }
}

void LayoutRebuilder::MarkForRebuild(GameObject& object) {
    // Example: a text in group B, inside group A, inside a plain panel. The root climbs from the
    // text to B and A and stops below the panel; A gets layoutDirty, the panel and the canvas
    // childLayoutDirty.
    GameObject* root = &object;
    while (root && !root->rectTransformValue) root = root->parent();
    if (!root) return;
    // The layout groups above place it and take their size from it: they lay out again with it.
    for (GameObject* p = root->parent(); p && p->rectTransformValue && p->GetComponent<VerticalLayoutGroup>();
         p = p->parent()) {
        root = p;
    }
    root->rectTransformValue->layoutDirty = true;
    // Goes all the way up: one rectangle left unmarked on the path would stop Marked before it
    // reached the dirty object.
    for (GameObject* p = root->parent(); p; p = p->parent()) {
        if (RectTransform* rt = p->rectTransformValue) rt->childLayoutDirty = true;
    }
}

void LayoutRebuilder::MarkChildLeft(GameObject& parent) {
    // Only a stack places the remaining children by the one that left; elsewhere they hang from
    // their own anchors and stay put.
    if (parent.rectTransformValue && parent.GetComponent<VerticalLayoutGroup>()) MarkForRebuild(parent);
}

void LayoutRebuilder::MarkChangedMeasures() {
    for (Graphic* graphic : Measured()) {
        if (!graphic->MeasureChanged()) continue;
        // Takes the present content as the new reference, so that one change marks the object once
        // and not on each call.
        graphic->NoteMeasured();
        MarkForRebuild(graphic->gameObject());
    }
}

void LayoutRebuilder::ForgetMeasured(Graphic& graphic) {
    // The list holds plain pointers, so this must happen before the graphic's memory is freed, or
    // MarkChangedMeasures would read a dead object.
    std::erase(Measured(), &graphic);
}

// The flag is only ever raised here, never lowered, so a caller walking several children has to
// start each from the parent's value, or one moved child would make its siblings count as moved.
Matrix4 LayoutRebuilder::Follow(GameObject& object, const Matrix4& parentMatrix, bool& moved) {
    const Transform& t = object.transform();
    RectTransform* rt = Pass::RectOf(object);
    if (!rt) {
        moved = true;  // nothing remembers its transform
        return parentMatrix * LocalMatrix(t);
    }
    // With no layout yet there is no placed transform to compare with, so the stored matrix and
    // the flag are left as they are.
    if (!rt->laidOut) return rt->screenMatrix;
    const bool own = !(t.localPosition == rt->placedPosition && t.localEulerAngles == rt->placedAngles &&
                       t.localScale == rt->placedScale);
    if (own) {
        Pass::SyncMoved(*rt);
        // SyncMoved has just added the move to anchoredPosition; without this line the next layout
        // would add it a second time.
        rt->writtenLocalPosition = t.localPosition.XY();
    }
    // A parent's move alone is enough, because the matrix contains the parent's. When neither
    // moved, the stored matrix is still right and no product is computed.
    if (own || moved) {
        Pass::Place(*rt, parentMatrix * LocalMatrix(t));
        moved = true;
    }
    return rt->screenMatrix;
}

size_t LayoutRebuilder::PassCount() { return passCount; }

float LayoutRebuilder::PreferredSize(GameObject& object, RectTransform::Axis axis, float width, float scaleFactor) {
    Pass pass;
    // A scale of zero or less is measured as 1.
    pass.scale = scaleFactor > 0.0f ? scaleFactor : 1.0f;
    return pass.Preferred(object, axis, width);
}

float LayoutRebuilder::MinSize(GameObject& object, RectTransform::Axis axis, float width, float scaleFactor) {
    Pass pass;
    pass.scale = scaleFactor > 0.0f ? scaleFactor : 1.0f;
    return pass.Min(object, axis, width);
}

}  // namespace engine
