#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Font.h"
#include "engine/TextLayout.h"
#include "engine/Texture.h"

namespace engine {

// The lines and the picture of one text, kept until the text, font, size, wrap width or spacing change, and those
// of the text before it (a text going back to its last value is not made again; a new one reuses the buffers of the
// older). An unchanged text costs a few comparisons per frame and allocates nothing. Used by Text and TextMesh.
class TextImageCache {
public:
    // trialSizes: the cache lays one text out at many sizes once each (best fit); its fonts share one face per
    // file (Font::OpenShared), the same widths without the set-up of a face per size.
    explicit TextImageCache(bool trialSizes = false) : trialSizes(trialSizes) {}

    // The layout for these inputs; rebuilt only when one of them changed. fontPath as for AssetCache.
    // With limits the layout may stop early (TextLayout::Build); one that did is kept only for the same limits.
    const TextLayout& Layout(std::string_view fontPath, int pixelSize, std::string_view text, int wrapWidthPixels,
                             float lineSpacing, const TextLayout::Limits* limits = nullptr);
    // After Layout(): the picture of that layout cut to maxWidth x maxHeight pixels (TextLayout::Picture),
    // white glyphs to be tinted; null when the text is empty or the font cannot be opened.
    Texture* Image(HorizontalAlignment alignment, int maxWidth = TextLayout::maxPictureSide,
                   int maxHeight = TextLayout::maxPictureSide);
    const Font* LoadedFont() const { return current.font.get(); }
    // The picture last made (null before the first); its size is what the text costs in memory.
    const Texture* LastImage() const { return current.texture.get(); }
    // Times the picture was made (tests check that unchanged texts are not made again).
    int RasterCount() const { return rasterCount; }
    void Clear();

private:
    // One text's layout and picture, and what they were made from.
    struct Entry {
        std::string fontPath;
        int pixelSize = -1;
        std::shared_ptr<Font> font;
        std::string text;
        int wrapWidth = -2;
        float lineSpacing = -1.0f;
        bool layoutValid = false;
        TextLayout::Limits layoutLimits;  // those the layout was built with, when it has any
        TextLayout layout;
        std::shared_ptr<Texture> texture;
        bool textureValid = false;
        HorizontalAlignment textureAlignment = HorizontalAlignment::Left;
        TextLayout::PictureSize textureSize;
    };
    bool trialSizes = false;
    // The text shown now, and the one before it: a text that goes back and forth between two values (a hint, a
    // score and its next value) finds the other one made, and a new value is made in the buffers of the older.
    Entry current, previous;
    int rasterCount = 0;
};

}  // namespace engine
