/*
 * Draws the element's rectangle in its draw colour, with a null texture and empty source when no
 * texture is set.
 */
#include "engine/RawImage.h"

namespace engine {

void RawImage::Draw(Graphics& graphics, const DrawContext& context) {
    const Color c = DrawColor(context);
    if (c.a <= 0.0f) return;
    if (!texture) {
        DrawLocalRect(graphics, context, context.rect, nullptr, {}, c);
        return;
    }
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    // On a 200-pixel-wide texture, uvRect.x 0.5 starts at pixel 100.
    const Rect source{uvRect.x * w, uvRect.y * h, uvRect.width * w, uvRect.height * h};
    DrawLocalRect(graphics, context, context.rect, texture.get(), source, c);
}

}  // namespace engine
