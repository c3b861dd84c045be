/*
 * Builds sprites from a texture: the whole-texture overload works out a region covering it and
 * hands over to the region overload, which leaves the borders at zero.
 */
#include "engine/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) return nullptr;
    Rect whole{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), whole, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect region, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // Read before the move below, which leaves the parameter null.
    sprite->name = texture->name;
    sprite->texture = std::move(texture);
    sprite->rect = region;
    sprite->pivot = pivot;
    // Zero, negative and NaN values all fail the comparison and become 100, so WorldSize gets a
    // positive divisor.
    sprite->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return sprite;
}

}  // namespace engine
