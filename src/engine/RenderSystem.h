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
class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Graphics& graphics, UISystem* ui = nullptr);

    void OnRender(Scene& scene) override;
    void OnSceneDestroyed(Scene& scene) override;

    // Renderers drawn by the last frame (per camera).
    int DrawnRenderers() const { return drawn; }

private:
    struct Item {
        int sortingOrder;
        uint32_t order;
        Renderer* renderer;
    };
    void Collect(GameObject& object);

    Graphics& graphics;
    UISystem* ui;
    std::vector<Item> items;
    std::vector<Camera*> cameras;
    uint32_t nextOrder = 0;
    int drawn = 0;
};

}  // namespace engine
