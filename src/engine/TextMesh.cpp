/*
 * Draws a text as a textured quad in the world, using the picture its cache makes. Both methods
 * lay the text out without wrapping and scale pixels to world units alike; Draw() then places the
 * quad around the object's origin by the anchor, transforms its corners to the screen and draws
 * the outline copies first, so that the text itself covers them.
 */
#include "engine/TextMesh.h"

#include "engine/Graphics.h"
#include "engine/TextOutline.h"
#include "engine/Transform.h"

namespace engine {

Vector2 TextMesh::WorldSize() {
    const TextLayout& layout = cache.Layout(font, fontSize, text, 0, lineSpacing);
    // With fontSize 64 and characterSize 0.5 a pixel is 1/128 unit, so 256 pixels span 2 units.
    const float unitsPerPixel = characterSize / static_cast<float>(fontSize > 0 ? fontSize : 1);
    return {layout.Width() * unitsPerPixel, layout.Height() * unitsPerPixel};
}

void TextMesh::Draw(Graphics& graphics, const Camera::View& view) {
    if (text.empty() || color.a <= 0.0f) return;
    cache.Layout(font, fontSize, text, 0, lineSpacing);
    Texture* image = cache.Image(alignment);
    if (!image) return;
    const float unitsPerPixel = characterSize / static_cast<float>(fontSize > 0 ? fontSize : 1);
    const float w = image->Width() * unitsPerPixel, h = image->Height() * unitsPerPixel;
    // UpperLeft gives left 0 and bottom -h: the block hangs below and to the right of the
    // position.
    const float left = -AnchorX(anchor) * w, bottom = -AnchorY(anchor) * h;
    const Matrix4 m = transform().LocalToWorld();
    const Rect source{0, 0, static_cast<float>(image->Width()), static_cast<float>(image->Height())};
    auto drawAt = [&](float dx, float dy, Color tint) {
        const Vector2 screen[4] = {view.ToScreen(m.MultiplyPoint({left + dx, bottom + dy, 0})),
                                   view.ToScreen(m.MultiplyPoint({left + w + dx, bottom + dy, 0})),
                                   view.ToScreen(m.MultiplyPoint({left + w + dx, bottom + h + dy, 0})),
                                   view.ToScreen(m.MultiplyPoint({left + dx, bottom + h + dy, 0}))};
        graphics.DrawQuad(*image, source, screen, tint);
    };
    if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
        Color ring = outlineColor;
        ring.a *= color.a;
        const float reach = outlineWidth * characterSize;
        for (const Vector2& d : TextOutlineDirections()) drawAt(d.x * reach, d.y * reach, ring);
    }
    drawAt(0.0f, 0.0f, color);
}

}  // namespace engine
