#pragma once
#include <cstdint>
#include <vector>

#include "engine/Color.h"
#include "engine/SceneSystem.h"

namespace engine {

class Camera;
class GameObject;
class Graphics;
class Renderer;
class UISystem;

// Draws the frame: the world's renderers through each active camera (increasing depth), sorted by sorting
// order and then hierarchy order, then the UI's canvases over them. The background is the first clearing
// camera's colour (black without a camera). Drawing an unchanged scene allocates nothing.
//
// Drawing only frames that are read (headless runs): a frame is drawn when the graphics were asked for it
// (Graphics::RequestFrame: a screenshot due this frame) or a routine waits for the end of the frame (it may read
// the screen); otherwise it is skipped, and drawn late should its pixels be read all the same. The UI is laid
// out every frame either way, so the game runs the same whether frames are drawn or not.
class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Graphics& graphics, UISystem* ui = nullptr);
    ~RenderSystem() override;

    void OnRender(Scene& scene) override;
    void OnSceneDestroyed(Scene& scene) override;

    // Off by default: every frame is drawn (a window shows each one).
    void SetDrawOnlyWhenRead(bool onlyWhenRead) { drawOnlyWhenRead = onlyWhenRead; }
    bool DrawsOnlyWhenRead() const { return drawOnlyWhenRead; }
    // Frames drawn so far.
    int64_t DrawnFrames() const { return drawnFrames; }
    // Draws the scene as it stands now, between frames (to draw the same frame again, e.g. another way).
    void DrawNow(Scene& scene) { Draw(scene); }

    // Renderers drawn by the last frame (per camera).
    int DrawnRenderers() const { return drawn; }

private:
    struct Item {
        int sortingOrder;
        uint32_t order;
        Renderer* renderer;
    };
    void Collect(GameObject& object);
    void Draw(Scene& scene);

    Graphics& graphics;
    UISystem* ui;
    std::vector<Item> items;
    std::vector<Camera*> cameras;
    uint32_t nextOrder = 0;
    int drawn = 0;
    bool drawOnlyWhenRead = false;
    int64_t drawnFrames = 0;
    Scene* skippedScene = nullptr;  // the scene of the frame last skipped, for a late draw
};

}  // namespace engine
