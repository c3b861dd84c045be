/*
 * Holds what graphics share when drawing: the final colour, the cached RectTransform, and the step
 * that turns a local rectangle into a screen quad.
 */
#include "engine/Graphic.h"

#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/LayoutRebuilder.h"
#include "engine/RectTransform.h"

namespace engine {

Graphic::~Graphic() {
    if (measuredByLayout) LayoutRebuilder::ForgetMeasured(*this);
}

RectTransform* Graphic::rectTransform() const {
    // Only a found RectTransform is kept; after a null result the next call looks again.
    if (!cachedRect) cachedRect = gameObject().GetComponent<RectTransform>();
    return cachedRect;
}

Color Graphic::DrawColor(const DrawContext& context) const {
    Color c = color * tint;
    // The group opacity scales alpha alone: 0.8 at an opacity of 0.5 gives 0.4.
    c.a *= context.alpha;
    return c;
}

void Graphic::DrawLocalRect(Graphics& graphics, const DrawContext& context, const Rect& local, Texture* texture,
                            const Rect& source, Color color) {
    // Only exact zeros are skipped; a negative size still draws, with its corners mirrored.
    if (local.width == 0.0f || local.height == 0.0f) return;
    const Matrix4& m = *context.toScreen;
    // All four corners are transformed, going round the rectangle from its origin, so rotation and
    // skew survive. context.toScreen must be set.
    const Vector2 corners[4] = {m.MultiplyPoint({local.x, local.y, 0}).XY(),
                                m.MultiplyPoint({local.x + local.width, local.y, 0}).XY(),
                                m.MultiplyPoint({local.x + local.width, local.y + local.height, 0}).XY(),
                                m.MultiplyPoint({local.x, local.y + local.height, 0}).XY()};
    if (texture) {
        texture->NoteDrawn();
        graphics.DrawQuad(*texture, source, corners, color);
    } else {
        graphics.DrawSolidQuad(corners, color);
    }
}

}  // namespace engine
