#pragma once
#include <memory>
#include <string>

#include "engine/Rect.h"
#include "engine/Texture.h"
#include "engine/Vector2.h"

namespace engine {

// A region of a texture as the game draws it: in the world through a SpriteRenderer (size = region pixels /
// pixelsPerUnit, placed so that the pivot sits on the object's position) or in the UI through an Image.
// Sprites are shared (std::shared_ptr) and never change once made; "the sprite a renderer shows" is compared
// by pointer.
class Sprite {
public:
    std::shared_ptr<Texture> texture;
    Rect rect;                          // region in texture pixels, origin at the texture's top-left corner
    Vector2 pivot{0.5f, 0.5f};          // normalised within the region, (0, 0) = bottom-left
    float pixelsPerUnit = 100.0f;       // region pixels per world unit
    // Nine-slice borders in region pixels (UI images of the sliced type keep these corners unscaled).
    float borderLeft = 0.0f, borderBottom = 0.0f, borderRight = 0.0f, borderTop = 0.0f;
    std::string name;

    // The whole texture; null when the texture is null.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect region, Vector2 pivot,
                                          float pixelsPerUnit);

    // Size in world units.
    Vector2 WorldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

}  // namespace engine
