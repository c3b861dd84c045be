/*
 * Lays a sprite's rectangle out around its pivot, carries its corners through the object's
 * transform and then the camera view, and submits the resulting quad.
 */
#include "engine/SpriteRenderer.h"

#include "engine/Graphics.h"
#include "engine/Transform.h"

namespace engine {

bool SpriteRenderer::WorldCorners(Vector3 corners[4]) const {
    if (!sprite || !sprite->texture) return false;
    const Vector2 size = sprite->WorldSize();
    float left = -sprite->pivot.x * size.x, right = left + size.x;
    float bottom = -sprite->pivot.y * size.y, top = bottom + size.y;
    // Negated, not swapped, so corner order still follows the unflipped sprite: pivot 0.25 and
    // width 4 give edges -1 and 3, flipped 1 and -3.
    if (flipX) {
        left = -left;
        right = -right;
    }
    if (flipY) {
        bottom = -bottom;
        top = -top;
    }
    const Matrix4 m = transform().LocalToWorld();
    corners[0] = m.MultiplyPoint({left, bottom, 0});
    corners[1] = m.MultiplyPoint({right, bottom, 0});
    corners[2] = m.MultiplyPoint({right, top, 0});
    corners[3] = m.MultiplyPoint({left, top, 0});
    return true;
}

void SpriteRenderer::Draw(Graphics& graphics, const Camera::View& view) {
    Vector3 world[4];
    // Getting past this also guarantees a non-null sprite and texture, which the dereferences
    // below rely on.
    if (color.a <= 0.0f || !WorldCorners(world)) return;
    const Vector2 screen[4] = {view.ToScreen(world[0]), view.ToScreen(world[1]), view.ToScreen(world[2]),
                               view.ToScreen(world[3])};
    sprite->texture->NoteDrawn();
    graphics.DrawQuad(*sprite->texture, sprite->rect, screen, color);
}

}  // namespace engine
