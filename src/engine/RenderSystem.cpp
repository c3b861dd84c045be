/*
 * Gathers what a scene shows and draws it as one frame: Draw walks the hierarchy through Collect
 * into two reused lists, sorts them, runs the renderers once per camera and puts the UI on top.
 * OnRender decides whether that happens now or is left to the callback given to Graphics, which
 * draws the remembered scene late. The lists hold raw pointers, rebuilt by each Draw and dropped
 * when a scene is destroyed.
 */
#include "engine/RenderSystem.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/HookGuard.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/UISystem.h"

namespace engine {

RenderSystem::RenderSystem(Graphics& graphicsValue, UISystem* uiValue) : graphics(graphicsValue), ui(uiValue) {
    graphics.SetSkippedFrameDrawer([this] {
        if (skippedScene) Draw(*skippedScene);
    });
}

// The callback captures this object, so Graphics must let go of it before the object is gone.
RenderSystem::~RenderSystem() { graphics.SetSkippedFrameDrawer(nullptr); }

void RenderSystem::OnSceneDestroyed(Scene&) {
    items.clear();
    cameras.clear();
    skippedScene = nullptr;
}

void RenderSystem::Collect(GameObject& object) {
    if (!object.activeSelf() || object.IsDestroyed()) return;
    bool ui = false;
    object.ForEachComponent<Canvas>([&](Canvas& canvas) { ui = ui || canvas.IsActiveAndEnabled(); });
    // An active canvas ends the walk: neither its object nor anything below reaches the world
    // lists. Under a disabled canvas renderers are still collected.
    if (ui) return;
    object.ForEachComponent<Renderer>([&](Renderer& renderer) {
        if (renderer.IsActiveAndEnabled()) items.push_back({renderer.sortingOrder, nextOrder++, &renderer});
    });
    object.ForEachComponent<Camera>([&](Camera& camera) {
        if (camera.IsActiveAndEnabled()) cameras.push_back(&camera);
    });
    const auto& children = object.children();
    for (size_t i = 0; i < children.size(); ++i) Collect(*children[i]);
}

void RenderSystem::OnRender(Scene& scene) {
    skippedScene = nullptr;
    if (drawOnlyWhenRead && !graphics.FrameRequested() && !scene.Routines().WaitsForEndOfFrame()) {
        if (ui) ui->PrepareFrame(scene);
        skippedScene = &scene;
        graphics.SkipFrame();
        return;
    }
    Draw(scene);
}

void RenderSystem::Draw(Scene& scene) {
    ++drawnFrames;
    items.clear();
    cameras.clear();
    nextOrder = 0;
    const auto& roots = scene.Roots();
    for (size_t i = 0; i < roots.size(); ++i) Collect(*roots[i]);
    // Orders are unique, so the result does not depend on the sort.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.order < b.order;
    });
    // Insertion sort: it needs no extra memory, and the strict comparison keeps cameras of equal
    // depth in hierarchy order. Depths 2, 0, 0 become 0, 0, 2 with the zeros in their old order.
    for (size_t i = 1; i < cameras.size(); ++i) {
        Camera* c = cameras[i];
        size_t j = i;
        while (j > 0 && cameras[j - 1]->depth > c->depth) {
            cameras[j] = cameras[j - 1];
            --j;
        }
        cameras[j] = c;
    }
    Color background = Color::Black();
    for (Camera* camera : cameras) {
        if (camera->clearBackground) {
            background = camera->backgroundColor;
            break;
        }
    }
    graphics.BeginFrame(background);
    drawn = 0;
    if (ui) ui->PrepareFrame(scene);
    // A UI over the whole screen, opaque, hides the world.
    const bool hidden = ui && ui->HidesWorld(graphics);
    for (Camera* camera : cameras) {
        if (hidden) break;
        const Camera::View view = camera->MakeView(graphics.Width(), graphics.Height());
        const bool clipped = !camera->FillsScreen();
        if (clipped) {
            const Rect part = camera->PixelRect(graphics.Width(), graphics.Height());
            graphics.SetClip(&part);
        }
        for (const Item& item : items) {
            GuardHook("Draw", item.renderer, [&] { item.renderer->Draw(graphics, view); });
            // Counts draws, not renderers: 5 renderers under 2 cameras give 10.
            ++drawn;
        }
        // Without the reset a later full-screen camera and the UI would be cut to this camera's
        // part.
        if (clipped) graphics.SetClip(nullptr);
    }
    if (ui) ui->Draw(graphics);
    graphics.EndFrame();
}

}  // namespace engine
