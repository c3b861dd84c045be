/*
 * Finds the rectangle a text's lines cover by laying them out again at the fitted size and
 * aligning the result in its box.
 */
#include "support/DrawnText.h"

#include <algorithm>
#include <cmath>

#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/TextImageCache.h"

engine::Rect DrawnTextRect(engine::Text& text, float scale) {
    const engine::Rect box = text.rectTransform()->ScreenRect();
    const auto& local = text.rectTransform()->rect();
    const int size = text.FittedFontSize(local.width, local.height, scale);
    // As the text sizes and wraps itself: whole pixels, a hair of slack on the wrap width.
    engine::TextImageCache cache;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
    // The slack keeps a product such as 299.999 from flooring to 299; a width of 0 stands for no
    // wrapping.
    const int wrap = text.wrap ? std::max(1, static_cast<int>(std::floor(local.width * scale + 0.01f))) : 0;
    const engine::TextLayout& layout = cache.Layout(text.font, pixelSize, text.text, wrap, text.lineSpacing);
    const float w = static_cast<float>(layout.Width()), h = static_cast<float>(layout.Height());
    // The anchor factor shares out the spare room: 60-wide lines in a 100-wide box with factor 0.5
    // start 20 in.
    return {box.x + (box.width - w) * engine::AnchorX(text.alignment),
            box.y + (box.height - h) * engine::AnchorY(text.alignment), w, h};
}
