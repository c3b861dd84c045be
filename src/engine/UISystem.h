#pragma once
#include <array>
#include <vector>

#include "engine/Input.h"
#include "engine/Matrix4.h"
#include "engine/Rect.h"
#include "engine/SceneSystem.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Graphics;
class RectTransform;

// The UI of a scene: lays out its canvases, takes the frame's touches to the controls and draws the canvases
// over the world (RenderSystem calls Draw).
//
// Pointer events: a touch (or the mouse as finger 0) that begins hits the topmost graphic with raycastTarget
// under it (last drawn first; canvas groups that do not block, masks and inactive objects are skipped).
// The nearest object with a Selectable on or above that graphic gets the pointer down, later the pointer up,
// and the click when the touch ends over the same object. A touch that moves past the drag threshold
// (dragThresholdInches; 10 pixels at the 160 dpi assumed without a density) over a scroll list drags the list
// instead, and the control gets its pointer up without a click. Typed text goes to the focused input field;
// a touch that begins anywhere else ends its edit. A touch that begins on any raycast target (a control, or a
// popup's backdrop that swallows presses) is taken for the UI (Input::TakeForUI): the world never sees it.
class UISystem : public SceneSystem {
public:
    static constexpr float dragThresholdInches = 0.0625f;

    explicit UISystem(Input& input = Input::Main());

    void OnFrameBegin(Scene& scene) override;
    void OnSceneDestroyed(Scene& scene) override;

    // Lays out what changed in the canvases (LayoutRebuilder), follows the transforms that moved and gathers
    // what to draw and hit; cheap to repeat. Called before the pointer is handled and before drawing.
    void PrepareFrame(Scene& scene);
    // Draws the canvases as of PrepareFrame. Unless the graphics draw the plain way, what an opaque graphic over
    // the whole screen hides is left out (HidesWorld tells the renderer the world is hidden too).
    void Draw(Graphics& graphics);
    // What Draw's graphics can do ahead of it without the graphics (Graphic::PrepareDraw), as of PrepareFrame: for
    // a first frame, while its pictures decode.
    void PrepareDraws(const Graphics& graphics);
    bool HidesWorld(const Graphics& graphics) const { return FirstShown(graphics) > 0; }

    // The topmost raycast target under a screen point (pixels from the bottom-left), as of PrepareFrame.
    GameObject* Raycast(Vector2 screenPoint) const;
    // The object that takes the pointer's events for a hit object: the nearest one with an active, enabled
    // Selectable on or above it; null when there is none.
    static GameObject* PointerHandler(GameObject* hit);
    // The nearest object on or above hit with a DragHandler that accepts drags.
    static GameObject* DragTarget(GameObject* hit);
    static float DragThresholdPixels();

    size_t GraphicCount() const { return entries.size(); }
    const std::vector<Canvas*>& Canvases() const { return canvases; }

private:
    struct Entry {
        Graphic* graphic = nullptr;
        RectTransform* rect = nullptr;
        float alpha = 1.0f;
        float scaleFactor = 1.0f;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip;
    };
    struct Pointer {
        bool active = false;
        GameObject* press = nullptr;
        GameObject* drag = nullptr;
        bool dragging = false;
        Vector2 pressPosition;
        Vector2 lastPosition;
    };

    void FindCanvases(GameObject& object);
    void Collect(GameObject& object, bool clipped, Rect clip, float alpha, bool blocks, float scaleFactor,
                 const Matrix4& parentMatrix, bool parentMoved);
    void CollectOwn(GameObject& object, RectTransform* rt, bool clipped, Rect clip, float alpha, bool blocks,
                    float scaleFactor, const Matrix4& matrix, bool moved);
    void HandlePointers(Scene& scene);
    // The last entry covering the whole screen opaque (0 when none, or when drawing the plain way).
    size_t FirstShown(const Graphics& graphics) const;
    void HandleTyping();
    bool Alive(Scene& scene, GameObject* object) const;

    Input& input;
    std::vector<Canvas*> canvases;
    std::vector<Entry> entries;
    std::array<Pointer, Input::maxTouches> pointers{};
};

}  // namespace engine
