#include "engine/TextMesh.h"

#include "engine/Graphics.h"
#include "engine/Transform.h"

namespace engine {

Vector2 TextMesh::WorldSize() {
    const TextLayout& layout = cache.Layout(font, fontSize, text, 0, lineSpacing);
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
    const float left = -AnchorX(anchor) * w, bottom = -AnchorY(anchor) * h;
    const Matrix4 m = transform().LocalToWorld();
    const Vector2 screen[4] = {view.ToScreen(m.MultiplyPoint({left, bottom, 0})),
                               view.ToScreen(m.MultiplyPoint({left + w, bottom, 0})),
                               view.ToScreen(m.MultiplyPoint({left + w, bottom + h, 0})),
                               view.ToScreen(m.MultiplyPoint({left, bottom + h, 0}))};
    const Rect source{0, 0, static_cast<float>(image->Width()), static_cast<float>(image->Height())};
    graphics.DrawQuad(*image, source, screen, color);
}

}  // namespace engine
