/*
 * Draws a picture by pairing a local rectangle with a region of the sprite, and tells other code
 * whether that picture hides the screen or has changed size. Draw picks the path: bordered sliced
 * images and radial fills have methods of their own, while the rest adjust one rectangle and
 * region and end in a single DrawLocalRect. Local y grows upward but texture rows count from the
 * top, so vertical cuts run in opposite directions in the two. NoteMeasured takes a snapshot of
 * the sprite and its size, and MeasureChanged compares against it.
 */
#include "engine/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/Graphics.h"
#include "engine/RectTransform.h"

namespace engine {

// The field is public and may hold a value outside the range, so the clamp is repeated on reading.
float Image::FillAmount() const { return std::clamp(fillAmount, 0.0f, 1.0f); }

void Image::SetFillAmount(float value) { fillAmount = std::clamp(value, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    // A sprite 64 pixels wide at 50 pixels per unit gives 2 units per pixel, so a width of 128.
    const float unitsPerPixel = 100.0f / sprite->pixelsPerUnit;
    rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
    rt->SetSizeDelta({sprite->rect.width * unitsPerPixel, sprite->rect.height * unitsPerPixel});
}

bool Image::MeasureChanged() const {
    // The remembered pointer is compared but not followed, so it may outlive its sprite. A region
    // that moves within the texture at the same size does not count as a change.
    if (sprite.get() != measuredSprite) return true;
    return sprite && (sprite->rect.width != measuredRect.width || sprite->rect.height != measuredRect.height ||
                      sprite->pixelsPerUnit != measuredPixelsPerUnit);
}

void Image::NoteMeasured() {
    // Without a sprite the old size stays behind; MeasureChanged does not reach it, because a null
    // sprite is settled by the pointer comparison and the check for a sprite.
    measuredSprite = sprite.get();
    if (sprite) {
        measuredRect = sprite->rect;
        measuredPixelsPerUnit = sprite->pixelsPerUnit;
    }
}

void Image::Draw(Graphics& graphics, const DrawContext& context) {
    const Color c = DrawColor(context);
    if (c.a <= 0.0f) return;
    Texture* texture = sprite ? sprite->texture.get() : nullptr;
    const Rect source = sprite ? sprite->rect : Rect{};
    Rect r = context.rect;

    // A sliced image without a sprite or borders falls through to the plain drawing at the end,
    // where preserveAspect applies; DrawSliced ignores that flag.
    if (type == Type::Sliced && sprite && sprite->HasBorder()) {
        DrawSliced(graphics, context, c);
        return;
    }
    if (type == Type::Filled) {
        const float amount = FillAmount();
        if (amount <= 0.0f) return;
        if (fillMethod == FillMethod::Radial360) {
            DrawRadial(graphics, context, c, amount);
            return;
        }
        // Rectangle and region are cut by the same fraction, so the picture is cropped, not
        // squeezed. At amount 0.25 a 200-unit rectangle over 80 pixels keeps 50 units and 20
        // pixels; from the right, they start 150 units and 60 pixels further along.
        Rect src = source;
        if (fillMethod == FillMethod::Horizontal) {
            const bool fromRight = fillOrigin == static_cast<int>(OriginHorizontal::Right);
            const float w = r.width * amount, sw = src.width * amount;
            if (fromRight) {
                r.x += r.width - w;
                src.x += src.width - sw;
            }
            r.width = w;
            src.width = sw;
        } else {
            const bool fromTop = fillOrigin == static_cast<int>(OriginVertical::Top);
            const float h = r.height * amount, sh = src.height * amount;
            if (fromTop) {
                r.y += r.height - h;  // the top part of the rectangle is the top rows of the region
            } else {
                src.y += src.height - sh;  // the bottom rows of the region (rows count from the top)
            }
            r.height = h;
            src.height = sh;
        }
        DrawLocalRect(graphics, context, r, texture, src, c);
        return;
    }
    // Shrinks the longer side and centres the result: a square sprite in a 100 by 50 rectangle is
    // drawn 50 wide, moved 25 to the right. The height checks keep both ratios from dividing by
    // zero.
    if (preserveAspect && sprite && sprite->rect.height > 0 && r.height != 0) {
        const float spriteAspect = sprite->rect.width / sprite->rect.height;
        const float rectAspect = r.width / r.height;
        if (rectAspect > spriteAspect) {
            const float w = r.height * spriteAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / spriteAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    DrawLocalRect(graphics, context, r, texture, source, c);
}

bool Image::CoversScreen(const DrawContext& context, int width, int height) const {
    if (DrawColor(context).a < 1.0f) return false;
    if (sprite) {
        // A fill may leave part of the rectangle unpainted and a kept aspect may leave margins, so
        // either one rules out full cover when there is a sprite.
        const bool whole = type == Type::Simple || type == Type::Sliced;
        if (!whole || preserveAspect || !sprite->texture || !sprite->texture->IsOpaque()) return false;
    }
    const Rect& r = context.rect;
    const Matrix4& m = *context.toScreen;
    const Vector2 a = m.MultiplyPoint({r.x, r.y, 0}).XY(), b = m.MultiplyPoint({r.x + r.width, r.y, 0}).XY();
    const Vector2 c = m.MultiplyPoint({r.x + r.width, r.y + r.height, 0}).XY(), d = m.MultiplyPoint({r.x, r.y + r.height, 0}).XY();
    constexpr float slack = 1e-3f;
    // Neighbouring corners must share a coordinate within the slack. A quarter turn fails this,
    // but a half turn or a mirrored rectangle passes with its corners swapped, hence the min and
    // max below.
    const bool upright = std::fabs(a.y - b.y) < slack && std::fabs(a.x - d.x) < slack && std::fabs(c.x - b.x) < slack &&
                         std::fabs(c.y - d.y) < slack;
    if (!upright) return false;
    const float left = std::min(a.x, c.x), right = std::max(a.x, c.x);
    const float bottom = std::min(a.y, c.y), top = std::max(a.y, c.y);
    // No slack here: an edge even slightly inside the screen means it is not covered.
    return left <= 0.0f && bottom <= 0.0f && right >= static_cast<float>(width) && top >= static_cast<float>(height);
}

void Image::DrawSliced(Graphics& graphics, const DrawContext& context, Color c) {
    const Rect& r = context.rect;
    const Sprite& s = *sprite;
    const float unitsPerPixel = 100.0f / s.pixelsPerUnit;
    float left = s.borderLeft * unitsPerPixel, right = s.borderRight * unitsPerPixel;
    float bottom = s.borderBottom * unitsPerPixel, top = s.borderTop * unitsPerPixel;
    // Borders that do not fit shrink in proportion.
    if (left + right > std::fabs(r.width) && left + right > 0) {
        // Borders of 30 and 10 in a width of 20 get k = 0.5 and become 15 and 5; the middle column
        // is then empty and gets skipped.
        const float k = std::fabs(r.width) / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > std::fabs(r.height) && bottom + top > 0) {
        const float k = std::fabs(r.height) / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    const Rect& src = s.rect;
    // The cuts in the sprite stay at the full border sizes in pixels, so a border shrunk above
    // still shows all of its picture.
    const float sxs[4] = {src.x, src.x + s.borderLeft, src.x + src.width - s.borderRight, src.x + src.width};
    // Source rows count from the top: the bottom border is the last rows.
    const float sys[4] = {src.y + src.height, src.y + src.height - s.borderBottom, src.y + s.borderTop, src.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const Rect local{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Source rows run against j: for the bottom row, j = 0, the region starts at sys[1]
            // and is borderBottom pixels high.
            Rect source{sxs[i], sys[j + 1], sxs[i + 1] - sxs[i], sys[j] - sys[j + 1]};
            if (local.width <= 0 || local.height <= 0) continue;
            // Borders that take the whole sprite leave no middle: the seam's pixel line is stretched instead.
            if (source.width <= 0) {
                // With borders of 8 and 8 in 16 pixels, the middle takes column 8, or row 7 in the
                // vertical case. The clamp keeps the line inside the sprite.
                source.x = std::clamp(source.x, src.x, src.x + src.width - 1);
                source.width = 1;
            }
            if (source.height <= 0) {
                source.y = std::clamp(source.y - 1, src.y, src.y + src.height - 1);
                source.height = 1;
            }
            DrawLocalRect(graphics, context, local, s.texture.get(), source, c);
        }
    }
}

void Image::DrawRadial(Graphics& graphics, const DrawContext& context, Color c, float amount) {
    const Rect& r = context.rect;
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    const float hx = std::fabs(r.width) * 0.5f, hy = std::fabs(r.height) * 0.5f;
    // This also keeps the divisions by width and height in vertex from meeting zero.
    if (hx <= 0.0f || hy <= 0.0f) return;
    constexpr float pi = std::numbers::pi_v<float>;
    static constexpr float originAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = originAngles[std::clamp(fillOrigin, 0, 3)] * pi / 180.0f;
    const float sweep = amount * 2.0f * pi;
    // Angles grow counterclockwise as y points up, so a clockwise sweep counts them down.
    const float direction = fillClockwise ? -1.0f : 1.0f;

    // Follows a ray from the centre to the nearer of the two sides it heads for. With half sizes
    // 50 and 20 at 45 degrees, the horizontal side is met first, at (20, 20) from the centre.
    auto edgePoint = [&](float angle) {
        const float dx = std::cos(angle), dy = std::sin(angle);
        float t = 1e30f;
        if (std::fabs(dx) > 1e-6f) t = std::min(t, hx / std::fabs(dx));
        if (std::fabs(dy) > 1e-6f) t = std::min(t, hy / std::fabs(dy));
        return Vector2{cx + dx * t, cy + dy * t};
    };

    // The outline: the start ray, the rectangle's corners passed by the sweep (in sweep order), the end ray.
    std::array<Vector2, 6> outline;
    size_t count = 0;
    outline[count++] = edgePoint(start);
    std::array<std::pair<float, Vector2>, 4> corners;
    size_t cornerCount = 0;
    const Vector2 cornerPoints[4] = {{cx + hx, cy + hy}, {cx - hx, cy + hy}, {cx - hx, cy - hy}, {cx + hx, cy - hy}};
    for (const Vector2& p : cornerPoints) {
        const float angle = std::atan2(p.y - cy, p.x - cx);
        // How far the sweep turns before reaching this corner, from 0 up to a full turn. In a
        // square, clockwise from the bottom, the bottom-left corner lies at 45 degrees and the
        // bottom-right at 315, so a half fill passes only the first of these.
        float along = std::fmod((angle - start) * direction, 2.0f * pi);
        if (along < 0.0f) along += 2.0f * pi;
        // A corner that coincides with the start or end ray is left out, since edgePoint already
        // supplies that point.
        if (along > 1e-5f && along < sweep - 1e-5f) corners[cornerCount++] = {along, p};
    }
    for (size_t i = 1; i < cornerCount; ++i) {  // at most four: insertion sort by angle along the sweep
        for (size_t j = i; j > 0 && corners[j - 1].first > corners[j].first; --j) std::swap(corners[j - 1], corners[j]);
    }
    for (size_t i = 0; i < cornerCount; ++i) outline[count++] = corners[i].second;
    outline[count++] = edgePoint(start + direction * sweep);

    // Texture coordinates follow the position within the rectangle.
    Texture* texture = sprite ? sprite->texture.get() : nullptr;
    const Rect src = sprite ? sprite->rect : Rect{0, 0, 1, 1};
    const float tw = texture ? static_cast<float>(texture->Width()) : 1.0f;
    const float th = texture ? static_cast<float>(texture->Height()) : 1.0f;
    const Matrix4& m = *context.toScreen;
    auto vertex = [&](Vector2 local) {
        const float u = (local.x - r.x) / r.width, v = 1.0f - (local.y - r.y) / r.height;
        return Graphics::Vertex{m.MultiplyPoint({local.x, local.y, 0}).XY(),
                                {(src.x + u * src.width) / tw, (src.y + v * src.height) / th}};
    };
    // At most six outline points make five triangles around the centre, hence 15 vertices.
    std::array<Graphics::Vertex, 15> triangles;
    int vertices = 0;
    const Graphics::Vertex center = vertex({cx, cy});
    for (size_t i = 0; i + 1 < count; ++i) {
        triangles[vertices++] = center;
        triangles[vertices++] = vertex(outline[i]);
        triangles[vertices++] = vertex(outline[i + 1]);
    }
    if (!texture) {
        graphics.DrawTriangles(nullptr, triangles.data(), vertices, c);
        return;
    }
    const Vector2 quad[4] = {m.MultiplyPoint({r.x, r.y, 0}).XY(), m.MultiplyPoint({r.x + r.width, r.y, 0}).XY(),
                             m.MultiplyPoint({r.x + r.width, r.y + r.height, 0}).XY(),
                             m.MultiplyPoint({r.x, r.y + r.height, 0}).XY()};
    texture->NoteDrawn();
    graphics.DrawFan(*texture, src, quad, triangles.data(), vertices, c);
}

}  // namespace engine
