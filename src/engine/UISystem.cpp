/*
 * Turns the scene's canvases into a flat list of graphics each frame, then uses that list for both
 * drawing and input. The list is in draw order, so drawing walks it forwards and Raycast walks it
 * backwards to meet the topmost graphic first. Touches go through a per-finger record that carries
 * the pressed object and the drag target from one frame to the next. Entries hold raw pointers and
 * are valid only for the frame they were gathered in, so PrepareFrame has to run before anything
 * reads them.
 */
#include "engine/UISystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/DragHandler.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Graphics.h"
#include "engine/HookGuard.h"
#include "engine/InputField.h"
#include "engine/LayoutRebuilder.h"
#include "engine/PointerEvent.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"

namespace engine {
namespace {
// Testing activeSelf is enough because the walks go from the roots down and stop at an inactive
// object, so its descendants are never reached.
bool Walked(const GameObject* object) { return object->activeSelf() && !object->IsDestroyed(); }

// Rectangles that don't overlap give a size of zero, not a negative one: x spans 0..100 and
// 150..200 give left 150, right 100 and width max(0, -50) = 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float left = std::max(a.XMin(), b.XMin()), right = std::min(a.XMax(), b.XMax());
    const float bottom = std::max(a.YMin(), b.YMin()), top = std::min(a.YMax(), b.YMax());
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

// Returns the first active component that accepts drags right now, so the answer can change
// between calls for the same object. A null object is allowed and gives null.
DragHandler* DragHandlerOf(GameObject* object) {
    if (!object) return nullptr;
    DragHandler* found = nullptr;
    object->ForEachComponent<Component>([&](Component& c) {
        if (found || !c.IsActiveAndEnabled()) return;
        if (auto* handler = dynamic_cast<DragHandler*>(&c); handler && handler->AcceptsDrag()) found = handler;
    });
    return found;
}

// Keeps an exception from a handler inside this call, so the remaining touches of the frame are
// still processed.
template <typename Call>
void Guarded(const char* what, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("#UISystem: ") + what + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("#UISystem: ") + what + " failed");
    }
}
}  // namespace

UISystem::UISystem(Input& inputValue) : input(inputValue) {}

// The threshold is a physical distance, so a denser screen needs proportionally more pixels. A dpi
// of zero or less counts as unknown and takes the fallback.
float UISystem::DragThresholdPixels() {
    const float dpi = Device::Dpi() > 0.0f ? Device::Dpi() : Input::fallbackDpi;
    return dpi * dragThresholdInches;
}

// Everything held here points into the scene, so it is dropped at once; presses in progress end
// without further events.
void UISystem::OnSceneDestroyed(Scene&) {
    canvases.clear();
    entries.clear();
    pointers = {};
}

// A disabled canvas does not end the search: its children are still looked through for canvases of
// their own.
void UISystem::FindCanvases(GameObject& object) {
    if (!Walked(&object)) return;
    if (Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) {
        canvases.push_back(canvas);
        return;  // a canvas inside belongs to this one
    }
    const auto& children = object.children();
    for (size_t i = 0; i < children.size(); ++i) FindCanvases(*children[i]);
}

void UISystem::PrepareFrame(Scene& scene) {
    canvases.clear();
    entries.clear();
    const auto& roots = scene.Roots();
    for (size_t i = 0; i < roots.size(); ++i) FindCanvases(*roots[i]);
    // Stable by sorting order (insertion sort: no allocation, few canvases).
    for (size_t i = 1; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        size_t j = i;
        // Only a strictly greater order shifts, so equal canvases keep their hierarchy order:
        // orders 2, 1, 2 become 1, 2, 2 with the two 2s unswapped.
        while (j > 0 && canvases[j - 1]->sortingOrder > c->sortingOrder) {
            canvases[j] = canvases[j - 1];
            --j;
        }
        canvases[j] = c;
    }
    const int w = Device::ScreenWidth(), h = Device::ScreenHeight();
    LayoutRebuilder::MarkChangedMeasures();
    for (Canvas* canvas : canvases) {
        // Layout comes before collecting, because collecting reads the rectangles and matrices and
        // copies mask rectangles into the entries.
        LayoutRebuilder::LayoutChanges(*canvas, w, h);
        GameObject& root = canvas->gameObject();
        if (RectTransform* rt = root.GetComponent<RectTransform>()) {
            CollectOwn(root, rt, false, {}, 1.0f, true, canvas->scaleFactor(), rt->LocalToScreen(), false);
        } else {
            // Without a rectangle of its own the canvas still places its children on the screen.
            const float s = canvas->scaleFactor();
            // Puts the origin at the screen centre: on an 800 x 600 screen with scale 2, a child
            // at (10, 0) lands at (420, 300).
            const Matrix4 matrix = Matrix4::TRS({w * 0.5f, h * 0.5f, 0.0f}, {0, 0, 0}, {s, s, 1.0f});
            CollectOwn(root, nullptr, false, {}, 1.0f, true, s, matrix, false);
        }
    }
}

void UISystem::Collect(GameObject& object, bool clipped, Rect clip, float alpha, bool blocks, float scaleFactor,
                       const Matrix4& parentMatrix, bool parentMoved) {
    if (!Walked(&object)) return;
    bool moved = parentMoved;
    const Matrix4 matrix = LayoutRebuilder::Follow(object, parentMatrix, moved);
    CollectOwn(object, object.GetComponent<RectTransform>(), clipped, clip, alpha, blocks, scaleFactor, matrix, moved);
}

// Adds the object's own graphics before descending, so children draw over their parent and later
// siblings over earlier ones. Clip, alpha and blocks are passed by value: a change made here
// reaches the descendants but not the siblings.
void UISystem::CollectOwn(GameObject& object, RectTransform* rt, bool clipped, Rect clip, float alpha, bool blocks,
                          float scaleFactor, const Matrix4& matrix, bool moved) {
    if (CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled()) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25, while a group that ignores its
        // parents stays at 0.5.
        alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
        blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
    }
    // Entries take the clip as it stands before this object's own mask is applied, so a mask cuts
    // its descendants but not the graphic on the same object.
    object.ForEachComponent<Graphic>([&](Graphic& graphic) {
        if (rt && graphic.IsActiveAndEnabled()) entries.push_back({&graphic, rt, alpha, scaleFactor, blocks, clipped, clip});
    });
    object.ForEachComponent<Selectable>([](Selectable& selectable) {
        if (selectable.IsActiveAndEnabled()) selectable.UpdateTint();
    });
    if (rt) {
        if (RectMask2D* mask = object.GetComponent<RectMask2D>(); mask && mask->IsActiveAndEnabled()) {
            // A mask inside another can only narrow the visible area, hence the intersection.
            clip = clipped ? Intersect(clip, rt->ScreenRect()) : rt->ScreenRect();
            clipped = true;
        }
    }
    const auto& children = object.children();
    for (size_t i = 0; i < children.size(); ++i) {
        Collect(*children[i], clipped, clip, alpha, blocks, scaleFactor, matrix, moved);
    }
}

// Finds the topmost graphic that covers the whole screen; whatever lies below it can't be seen and
// needs no drawing. If entry 6 of 10 covers the screen, drawing starts at 6. Clipped entries don't
// qualify, since their mask may cut them short. The result is 0 when nothing covers the screen,
// when the list is empty or with plain drawing.
size_t UISystem::FirstShown(const Graphics& graphics) const {
    if (graphics.PlainDrawing()) return 0;
    for (size_t i = entries.size(); i-- > 0;) {
        const Entry& e = entries[i];
        if (e.clipped) continue;
        Graphic::DrawContext context;
        context.toScreen = &e.rect->LocalToScreen();
        context.rect = e.rect->rect();
        context.alpha = e.alpha;
        context.scaleFactor = e.scaleFactor;
        if (e.graphic->CoversScreen(context, graphics.Width(), graphics.Height())) return i;
    }
    return 0;
}

void UISystem::PrepareDraws(const Graphics& graphics) {
    // Starts at the same entry as Draw, so hidden graphics are not prepared either.
    for (size_t i = FirstShown(graphics); i < entries.size(); ++i) {
        const Entry& e = entries[i];
        Graphic::DrawContext context;
        context.toScreen = &e.rect->LocalToScreen();
        context.rect = e.rect->rect();
        context.alpha = e.alpha;
        context.scaleFactor = e.scaleFactor;
        GuardHook("PrepareDraw", e.graphic, [&] { e.graphic->PrepareDraw(context); });
    }
}

void UISystem::Draw(Graphics& graphics) {
    bool clipping = false;
    Rect current;
    for (size_t i = FirstShown(graphics); i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // The clip is set only when it differs from the one in force, so neighbours under the same
        // mask share one SetClip call. The rectangles are compared only while clipping is on, so a
        // stale `current` does no harm.
        if (e.clipped != clipping || (e.clipped && (e.clip.x != current.x || e.clip.y != current.y ||
                                                    e.clip.width != current.width || e.clip.height != current.height))) {
            graphics.SetClip(e.clipped ? &e.clip : nullptr);
            clipping = e.clipped;
            current = e.clip;
        }
        Graphic::DrawContext context;
        context.toScreen = &e.rect->LocalToScreen();
        context.rect = e.rect->rect();
        context.alpha = e.alpha;
        context.scaleFactor = e.scaleFactor;
        GuardHook("Draw", e.graphic, [&] { e.graphic->Draw(graphics, context); });
    }
    // Leaves no clip behind for whatever is drawn next.
    if (clipping) graphics.SetClip(nullptr);
}

// The topmost raycast target wins even if nothing on it handles input, so a plain panel shields
// the controls beneath it. Parts cut away by a mask can't be hit.
GameObject* UISystem::Raycast(Vector2 point) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const Entry& e = *it;
        if (!e.graphic->raycastTarget || !e.blocksRaycasts) continue;
        if (e.clipped && !e.clip.Contains(point)) continue;
        if (e.rect->ContainsScreenPoint(point)) return &e.graphic->gameObject();
    }
    return nullptr;
}

// The hit is often a child graphic, such as a label on a button, so the nearest object upwards
// with an active Selectable takes the press.
GameObject* UISystem::PointerHandler(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        bool handles = false;
        o->ForEachComponent<Selectable>([&](Selectable& s) { handles = handles || s.IsActiveAndEnabled(); });
        if (handles) return o;
    }
    return nullptr;
}

// Searched separately from the press target, so a button inside a list can take the press while
// the list waits for a drag.
GameObject* UISystem::DragTarget(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (DragHandlerOf(o)) return o;
    }
    return nullptr;
}

bool UISystem::Alive(Scene& scene, GameObject* object) const {
    // Objects can be destroyed between frames: look the pointer up in the scene rather than trust it.
    struct Search {
        static bool In(const std::vector<GameObject*>& list, const GameObject* wanted) {
            for (GameObject* o : list) {
                if (o == wanted || In(o->children(), wanted)) return true;
            }
            return false;
        }
    };
    // The order matters: the address is only compared until the search has found it in the scene,
    // and only then is the object dereferenced for IsDestroyed.
    return object && Search::In(scene.Roots(), object) && !object->IsDestroyed();
}

// Hit tests need this frame's entries, so they are gathered first. Typing comes last, so that
// focus is read after the touches have had their chance to change it.
void UISystem::OnFrameBegin(Scene& scene) {
    PrepareFrame(scene);
    HandlePointers(scene);
    HandleTyping();
}

// Each finger goes through press, optional drag and release. Began fills its record, later phases
// read and update it, and the end clears it.
void UISystem::HandlePointers(Scene& scene) {
    for (int i = 0; i < input.TouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        // The finger id indexes `pointers`, so ids outside the array are skipped.
        if (touch.fingerId < 0 || touch.fingerId >= Input::maxTouches) continue;
        Pointer& p = pointers[touch.fingerId];
        PointerEvent event;
        event.pointerId = touch.fingerId;
        event.position = touch.position;
        event.clickCount = touch.tapCount;

        if (touch.phase == TouchPhase::Began) {
            // Clears whatever an earlier press with the same id may have left if its end never
            // arrived.
            p = Pointer{};
            GameObject* hit = Raycast(touch.position);
            if (hit) input.TakeForUI(touch.fingerId);  // the UI's, not the world's
            p.active = true;
            p.press = PointerHandler(hit);
            p.drag = DragTarget(hit);
            p.pressPosition = p.lastPosition = touch.position;
            event.pressPosition = touch.position;
            event.hitObject = hit;
            // A press anywhere but on the focused field ends the edit, empty space included,
            // because p.press is then null. This happens before the press is delivered, so its
            // handler runs after the edit has ended.
            if (InputField* field = InputField::Focused(); field && p.press != &field->gameObject()) {
                Guarded("ending an edit", [&] { field->DeactivateInputField(); });
            }
            if (p.press) p.press->SendPointerDown(event);
            event.pressTarget = p.press;
            // Such a handler starts without waiting for the threshold. The press is kept, so a
            // click can still follow on release.
            if (DragHandler* drag = DragHandlerOf(p.drag); drag && drag->DragsImmediately()) {
                p.dragging = true;
                Guarded("drag", [&] { drag->OnBeginDrag(event); });
            }
            continue;
        }
        // Skips touches whose start was not recorded, for example those still held when the scene
        // was destroyed.
        if (!p.active) continue;
        // Handlers may have destroyed these objects since the last frame. Losing the drag target
        // also clears the dragging flag, so no end of drag is sent.
        if (p.press && !Alive(scene, p.press)) p.press = nullptr;
        if (p.drag && !Alive(scene, p.drag)) p.drag = nullptr, p.dragging = false;
        event.pressPosition = p.pressPosition;
        event.delta = touch.position - p.lastPosition;
        event.pressTarget = p.press;
        event.hitObject = Raycast(touch.position);
        DragHandler* drag = DragHandlerOf(p.drag);

        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
            // Measured from the press position, so slow movement adds up. With a threshold of 10
            // pixels, a finger going from x 100 to 104 and then 112 starts the drag at 112; the
            // event's delta is then 8, the last step only.
            if (!p.dragging && drag && Vector2::Distance(touch.position, p.pressPosition) >= DragThresholdPixels()) {
                p.dragging = true;
                // When one object is both pressed and dragged it keeps the press, and releasing
                // over it still counts as a click.
                if (p.press && p.press != p.drag) {
                    p.press->SendPointerUp(event);  // the list takes the touch: no click
                    p.press = nullptr;
                    event.pressTarget = nullptr;
                }
                Guarded("drag", [&] { drag->OnBeginDrag(event); });
            }
            // A resting finger sends no OnDrag.
            if (p.dragging && drag && (event.delta.x != 0.0f || event.delta.y != 0.0f)) {
                Guarded("drag", [&] { drag->OnDrag(event); });
            }
            p.lastPosition = touch.position;
            continue;
        }
        // Ended or canceled.
        if (p.dragging && drag) {
            // Movement in the final frame is delivered before the drag ends, so the handler
            // finishes at the release position.
            if (event.delta.x != 0.0f || event.delta.y != 0.0f) Guarded("drag", [&] { drag->OnDrag(event); });
            Guarded("drag", [&] { drag->OnEndDrag(event); });
        }
        if (p.press) {
            p.press->SendPointerUp(event);
            // A click needs the release to resolve to the handler that was pressed; moving between
            // a button's background and its label is fine. A canceled touch, or a release
            // elsewhere, gets only the pointer up.
            if (touch.phase == TouchPhase::Ended && PointerHandler(event.hitObject) == p.press) {
                p.press->SendPointerClick(event);
            }
        }
        p = Pointer{};
    }
    // The mouse wheel scrolls the list under the mouse.
    if (input.MouseScrollDelta() != 0.0f) {
        // Climbs from the object under the mouse to the nearest list that accepts drags and stops
        // there, so an outer list doesn't scroll along with an inner one.
        for (GameObject* o = Raycast(input.MousePosition()); o; o = o->parent()) {
            if (auto* list = o->GetComponent<ScrollRect>(); list && list->AcceptsDrag()) {
                Guarded("scroll", [&] { list->OnScroll(input.MouseScrollDelta()); });
                break;
            }
        }
    }
}

void UISystem::HandleTyping() {
    InputField* field = InputField::Focused();
    if (!field) return;
    Guarded("typing", [&] {
        // Text is added before Return is handled, so characters typed in the same frame still
        // reach the field before the edit ends.
        if (!input.InputString().empty()) field->AppendText(input.InputString());
        if (input.GetKeyDown(KeyCode::Backspace)) field->Backspace();
        if (input.GetKeyDown(KeyCode::Return)) field->DeactivateInputField();
    });
}

}  // namespace engine
