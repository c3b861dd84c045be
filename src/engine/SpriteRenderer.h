#pragma once
#include <memory>

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

// Draws a sprite at its object's transform: the sprite's pivot on the object's position, its size in world
// units (region pixels / pixels per unit) times the object's scale, turned with the object's rotation
// (a rotation of 180 degrees about y mirrors it, as a facing change does). flipX mirrors the sprite about the
// object's position, colour tints it (multiplied with the sprite's pixels, alpha included).
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    bool flipX = false;
    bool flipY = false;
    Color color = Color::White();

    // The four corners of the drawn quad in world space (bottom-left, bottom-right, top-right, top-left of the
    // sprite before flipping); false without a sprite.
    bool WorldCorners(Vector3 corners[4]) const;

    void Draw(Graphics& graphics, const Camera::View& view) override;
};

}  // namespace engine
