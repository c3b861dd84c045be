/*
 * Keeps one text's line layout and its rasterized picture between calls, redoing each stage only
 * when its own inputs change. Layout() loads the font and breaks the lines; Image() then turns
 * those lines into a texture, so it must follow Layout() and works from the text and font stored
 * there. A rebuilt layout also invalidates the picture, while a new alignment or picture size
 * redoes the picture alone.
 */
#include "engine/TextImageCache.h"

#include <algorithm>

#include "engine/AssetCache.h"

namespace engine {

const TextLayout& TextImageCache::Layout(std::string_view fontPathValue, int pixelSizeValue, std::string_view textValue,
                                         int wrapWidthValue, float lineSpacingValue,
                                         const TextLayout::Limits* limits) {
    pixelSizeValue = std::max(1, pixelSizeValue);
    if (fontPathValue != fontPath || pixelSizeValue != pixelSize) {
        fontPath.assign(fontPathValue);
        pixelSize = pixelSizeValue;
        // A font that fails to load is not tried again until the path or size changes or Clear()
        // is called.
        font = AssetCache::LoadFont(fontPath, pixelSize);
        if (font && trialSizes) {
            if (auto shared = Font::OpenShared(font->File(), pixelSize)) font = std::move(shared);
        }
        layoutValid = false;
    }
    // A layout that stopped early holds only for the limits that stopped it; a whole one holds for any.
    const bool partial = layoutValid && layout.Abandoned() && (!limits || !(*limits == layoutLimits));
    if (!layoutValid || partial || textValue != text || wrapWidthValue != wrapWidth ||
        lineSpacingValue != lineSpacing) {
        text.assign(textValue);
        wrapWidth = wrapWidthValue;
        lineSpacing = lineSpacingValue;
        if (limits) layoutLimits = *limits;
        if (font) {
            layout.Build(*font, text, wrapWidth, lineSpacing, limits);
        } else {
            layout = TextLayout{};
        }
        layoutValid = true;
        textureValid = false;
    }
    return layout;
}

Texture* TextImageCache::Image(HorizontalAlignment alignment, int maxWidth, int maxHeight) {
    if (!layoutValid || !font || layout.Lines().empty() || layout.Width() <= 0) return nullptr;
    const TextLayout::PictureSize size = layout.Picture(maxWidth, maxHeight);
    // The sizes after cutting are compared, not the limits: a 200 x 40 layout asked for within 300
    // x 100 and then 500 x 100 keeps its picture.
    if (textureValid && alignment == textureAlignment && size.width == textureSize.width &&
        size.height == textureSize.height)
        return texture.get();
    layout.Rasterize(*font, text, alignment, rgba, maxWidth, maxHeight);
    const int w = size.width, h = size.height;
    if (!texture) {
        texture = std::make_shared<Texture>(w, h);
        texture->name = "text";
    }
    texture->UpdatePixels(w, h, rgba.data());
    textureValid = true;
    textureAlignment = alignment;
    textureSize = size;
    ++rasterCount;
    return texture.get();
}

void TextImageCache::Clear() {
    fontPath.clear();
    // No request matches -1, as Layout() raises sizes to at least 1, so its next call loads the
    // font again.
    pixelSize = -1;
    font.reset();
    text.clear();
    layoutValid = false;
    textureValid = false;
    texture.reset();
}

}  // namespace engine
