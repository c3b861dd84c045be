#include "engine/TextImageCache.h"

#include <algorithm>
#include <vector>

#include "engine/AssetCache.h"

namespace engine {

const TextLayout& TextImageCache::Layout(std::string_view fontPathValue, int pixelSizeValue, std::string_view textValue,
                                         int wrapWidthValue, float lineSpacingValue,
                                         const TextLayout::Limits* limits) {
    pixelSizeValue = std::max(1, pixelSizeValue);
    // A layout that stopped early holds only for the limits that stopped it; a whole one holds for any.
    auto holds = [&](const Entry& e) {
        return e.layoutValid && fontPathValue == e.fontPath && pixelSizeValue == e.pixelSize && textValue == e.text &&
               wrapWidthValue == e.wrapWidth && lineSpacingValue == e.lineSpacing &&
               !(e.layout.Abandoned() && (!limits || !(*limits == e.layoutLimits)));
    };
    if (holds(current)) return current.layout;
    std::swap(current, previous);
    if (holds(current)) return current.layout;
    // Made anew in the older entry's buffers; the one shown until now is kept as the previous.
    Entry& e = current;
    if (fontPathValue != e.fontPath || pixelSizeValue != e.pixelSize || !e.font) {
        e.fontPath.assign(fontPathValue);
        e.pixelSize = pixelSizeValue;
        e.font = AssetCache::LoadFont(e.fontPath, e.pixelSize);
        if (e.font && trialSizes) {
            if (auto shared = Font::OpenShared(e.font->File(), e.pixelSize)) e.font = std::move(shared);
        }
    }
    e.text.assign(textValue);
    e.wrapWidth = wrapWidthValue;
    e.lineSpacing = lineSpacingValue;
    if (limits) e.layoutLimits = *limits;
    if (e.font) {
        e.layout.Build(*e.font, e.text, e.wrapWidth, e.lineSpacing, limits);
    } else {
        e.layout = TextLayout{};
    }
    e.layoutValid = true;
    e.textureValid = false;
    return e.layout;
}

Texture* TextImageCache::Image(HorizontalAlignment alignment, int maxWidth, int maxHeight) {
    Entry& e = current;
    if (!e.layoutValid || !e.font || e.layout.Lines().empty() || e.layout.Width() <= 0) return nullptr;
    const TextLayout::PictureSize size = e.layout.Picture(maxWidth, maxHeight);
    if (e.textureValid && alignment == e.textureAlignment && size.width == e.textureSize.width &&
        size.height == e.textureSize.height)
        return e.texture.get();
    // One buffer for every text's pixels on their way to its picture (main thread only): a text keeps its picture,
    // not a second copy of it. Grown to the largest text drawn, it takes no new block for later ones.
    static std::vector<uint8_t> rgba;
    e.layout.Rasterize(*e.font, e.text, alignment, rgba, maxWidth, maxHeight);
    const int w = size.width, h = size.height;
    if (!e.texture) {
        e.texture = std::make_shared<Texture>(w, h);
        e.texture->name = "text";
    }
    e.texture->UpdatePixels(w, h, rgba.data());
    e.textureValid = true;
    e.textureAlignment = alignment;
    e.textureSize = size;
    ++rasterCount;
    return e.texture.get();
}

void TextImageCache::Clear() {
    current = Entry{};
    previous = Entry{};
}

}  // namespace engine
