#include "engine/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/TextOutline.h"
#include "engine/RectTransform.h"

namespace engine {

int Text::PixelSizeOf(int size, float scaleFactor) {
    return std::max(1, static_cast<int>(std::lround(size * scaleFactor)));
}

int Text::PixelSize(float scaleFactor) const { return PixelSizeOf(fontSize, scaleFactor); }

bool Text::FitsAt(int size, float width, float height, float scaleFactor) {
    if (scaleFactor <= 0.0f) scaleFactor = 1.0f;
    // Half a pixel of slack, as the rectangle is rounded to pixels when drawn. The trial stops at the first line
    // that does not fit: sizes that fail measure no more of the text than that.
    const TextLayout::Limits limits{width * scaleFactor + 0.5f, height * scaleFactor + 0.5f, true};
    const TextLayout& layout =
        trial.Layout(font, PixelSizeOf(size, scaleFactor), text, WrapPixels(width, scaleFactor), lineSpacing, &limits);
    return !layout.Abandoned() && layout.Width() <= limits.width && layout.Height() <= limits.height &&
           !layout.BreaksWords(text);
}

int Text::FittedFontSize(float width, float height, float scaleFactor) {
    if (!resizeTextForBestFit || text.empty()) return fontSize;
    if (scaleFactor <= 0.0f) scaleFactor = 1.0f;
    const int low = std::max(1, resizeTextMinSize);
    const int high = std::max(low, resizeTextMaxSize);
    if (fit.size > 0 && fit.text == text && fit.font == font && fit.width == width && fit.height == height &&
        fit.scaleFactor == scaleFactor && fit.lineSpacing == lineSpacing && fit.minSize == low &&
        fit.maxSize == high && fit.wrap == wrap) {
        return fit.size;
    }
    // The largest size that fits: fitting is monotone in the size, so a binary search over [low, high].
    int best = low;
    int lo = low, hi = high;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (FitsAt(mid, width, height, scaleFactor)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // Assigned in place: the fit's texts keep their buffers, so a new fit allocates nothing once they have grown.
    fit.text.assign(text);
    fit.font.assign(font);
    fit.width = width;
    fit.height = height;
    fit.scaleFactor = scaleFactor;
    fit.lineSpacing = lineSpacing;
    fit.minSize = low;
    fit.maxSize = high;
    fit.wrap = wrap;
    fit.size = best;
    return best;
}

int Text::FittedFontSize() {
    RectTransform* rt = rectTransform();
    Canvas* canvas = rt ? rt->RootCanvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Rect r = rt ? rt->rect() : Rect{};
    return FittedFontSize(r.width, r.height, scale);
}

int Text::WrapPixels(float width, float scaleFactor) const {
    if (!wrap || width <= 0.0f) return 0;
    // A hair of slack so a text sized to its own preferred width does not wrap on rounding.
    return std::max(1, static_cast<int>(std::floor(width * scaleFactor + 0.01f)));
}

float Text::PreferredWidth(float scaleFactor) {
    if (scaleFactor <= 0.0f) scaleFactor = 1.0f;
    return measure.Layout(font, PixelSize(scaleFactor), text, 0, lineSpacing).Width() / scaleFactor;
}

float Text::PreferredHeight(float width, float scaleFactor) {
    if (scaleFactor <= 0.0f) scaleFactor = 1.0f;
    return display.Layout(font, PixelSize(scaleFactor), text, WrapPixels(width, scaleFactor), lineSpacing).Height() /
           scaleFactor;
}

bool Text::MeasureChanged() const {
    return measured.fontSize != fontSize || measured.wrap != wrap || measured.lineSpacing != lineSpacing ||
           measured.text != text || measured.font != font;
}

void Text::NoteMeasured() {
    // In place: the copies keep their buffers, so measuring again allocates nothing once they have grown.
    measured.text.assign(text);
    measured.font.assign(font);
    measured.fontSize = fontSize;
    measured.wrap = wrap;
    measured.lineSpacing = lineSpacing;
}

Vector2 Text::PreferredSize() {
    RectTransform* rt = rectTransform();
    Canvas* canvas = rt ? rt->RootCanvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const float width = rt ? rt->rect().width : 0.0f;
    return {PreferredWidth(scale), PreferredHeight(width, scale)};
}

Texture* Text::DrawnImage(const DrawContext& context) {
    const float scale = context.scaleFactor > 0.0f ? context.scaleFactor : 1.0f;
    const int size = FittedFontSize(context.rect.width, context.rect.height, scale);
    const TextLayout& layout =
        display.Layout(font, PixelSizeOf(size, scale), text, WrapPixels(context.rect.width, scale), lineSpacing);
    // The picture is cut to twice its box (at least a few lines), so a label may overflow a little as laid
    // out, while a runaway text costs no more than its box.
    const Rect& r = context.rect;
    const int minimumSide = 8 * layout.LineHeight();
    const int capWidth = std::max(minimumSide, static_cast<int>(std::min(2.0f * r.width * scale, 1e6f)));
    const int capHeight = std::max(minimumSide, static_cast<int>(std::min(2.0f * r.height * scale, 1e6f)));
    return display.Image(AlignmentOf(alignment), std::min(capWidth, TextLayout::maxPictureSide),
                         std::min(capHeight, TextLayout::maxPictureSide));
}

void Text::PrepareDraw(const DrawContext& context) {
    if (!text.empty() && DrawColor(context).a > 0.0f) DrawnImage(context);
}

void Text::Draw(Graphics& graphics, const DrawContext& context) {
    const Color c = DrawColor(context);
    if (text.empty() || c.a <= 0.0f) return;
    Texture* image = DrawnImage(context);
    if (!image) return;
    const float scale = context.scaleFactor > 0.0f ? context.scaleFactor : 1.0f;
    const Rect& r = context.rect;
    const float w = image->Width() / scale, h = image->Height() / scale;
    Rect local{r.x + (r.width - w) * AnchorX(alignment), r.y + (r.height - h) * AnchorY(alignment), w, h};
    // Whole screen pixels for an upright, unscaled text, so the glyphs stay sharp.
    const Matrix4& m = *context.toScreen;
    if (std::fabs(m.m[0][1]) < 1e-6f && std::fabs(m.m[1][0]) < 1e-6f && std::fabs(m.m[0][0] * w - image->Width()) < 0.01f &&
        std::fabs(m.m[1][1] * h - image->Height()) < 0.01f) {
        const Vector3 corner = m.MultiplyPoint({local.x, local.y, 0});
        local.x += (std::round(corner.x) - corner.x) / m.m[0][0];
        local.y += (std::round(corner.y) - corner.y) / m.m[1][1];
    }
    const Rect source{0, 0, static_cast<float>(image->Width()), static_cast<float>(image->Height())};
    if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
        Color ring = outlineColor;
        ring.a *= c.a;
        for (const Vector2& d : TextOutlineDirections()) {
            const Rect shifted{local.x + d.x * outlineWidth, local.y + d.y * outlineWidth, local.width, local.height};
            DrawLocalRect(graphics, context, shifted, image, source, ring);
        }
    }
    DrawLocalRect(graphics, context, local, image, source, c);
}

}  // namespace engine
